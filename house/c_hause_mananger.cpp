/*
 * Tracks which spots of each room are still dirty and runs one endless routine that points at them
 * in turn. f_Init builds the lists from the saved progress, RemuveList takes a won spot out, and
 * ResetRoom wipes the progress and fills the lists again. Each room's pointing index refers to its
 * current dirty list, so the code that uses it wraps or checks it against the list's size. The
 * cycle has to be started by ReloadedScaleLevel and stopped by OffAnimations, which find it by its
 * routine name.
 */
#include "house/c_hause_mananger.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/player_data.h"
#include "house/c_button_hause.h"
#include "house/c_done_room.h"
#include "house/c_player.h"
#include "house/room_manager.h"

engine::Ref<C_HauseMananger> C_HauseMananger::mc_this;
ENGINE_STATIC_RESET(C_HauseMananger, { C_HauseMananger::mc_this.Reset(); });

namespace {
RoomId RoomAt(int r) { return static_cast<RoomId>(r); }
}  // namespace

void C_HauseMananger::Awake() {
  if (!mc_this) mc_this = this;
}

// The array follows the numeric order of RoomId, and DirtyOf and AnimOf repeat it, so a new room
// must take the same place in all three. A room number outside 0 to kRoomCount - 1 gives the first
// entry, so the reference is valid for a wrong id too.
C_HauseMananger::Spots& C_HauseMananger::SpotsOf(RoomId room) {
  std::array<Spots*, kRoomCount> all = {&mc_kitchen,  &mc_room,    &mc_cabinet,
                                        &mc_bedroom,  &mc_loft,    &mc_bathroom,
                                        &mc_gameroom, &mc_nhakinh, &mc_tum};
  int r = static_cast<int>(room);
  return *all[r >= 0 && r < kRoomCount ? r : 0];
}

C_HauseMananger::Spots& C_HauseMananger::DirtyOf(RoomId room) {
  std::array<Spots*, kRoomCount> all = {&l_dirtyKitchen,  &l_dirtyRoom,    &l_dirtyCabinet,
                                        &l_dirtyBedroom,  &l_dirtyLoft,    &l_dirtyBathRoom,
                                        &l_dirtyGameRoom, &l_dirtyNhaKinh, &l_dirtyTum};
  int r = static_cast<int>(room);
  return *all[r >= 0 && r < kRoomCount ? r : 0];
}

int& C_HauseMananger::AnimOf(RoomId room) {
  std::array<int*, kRoomCount> all = {&_idKitchenAnim,  &_idRoomAnim,    &_idCabinetAnim,
                                      &_idBedroomAnim,  &_idLoftAnim,    &_idBathRoomAnim,
                                      &_idGameRoomAnim, &_idNhaKinhAnim, &_idTumAnim};
  int r = static_cast<int>(room);
  return *all[r >= 0 && r < kRoomCount ? r : 0];
}

// StartGame turns the menu's spots dirty, so it must run before AddListStart, which turns the won
// ones clean again.
void C_HauseMananger::f_Init() {
  if (!mc_this) mc_this = this;
  if (levelMenu)
    for (auto& pair : levelMenu->levelMenuPairs)
      if (pair.cLevel) pair.cLevel->StartGame();
  AddListStart();
}

void C_HauseMananger::AddListStart() {
  for (int r = 0; r < kRoomCount; ++r) {
    Spots& dirty = DirtyOf(RoomAt(r));
    dirty.clear();
    for (auto& spot : SpotsOf(RoomAt(r))) {
      if (!spot) continue;
      // Won spots are cleaned without the star burst. With spots 1 to 4 and 1 and 3 won, the list
      // holds 2 and 4, so a list index is not a spot number.
      if (spot->IsDone())
        spot->Clear(false);
      else
        dirty.push_back(spot);
    }
  }
}

void C_HauseMananger::ReturnHause() {
  for (int r = 0; r < kRoomCount; ++r) {
    // With -1 the next cycle begins at the first dirty spot. Only listed spots are set up again,
    // so won ones stay clean.
    AnimOf(RoomAt(r)) = -1;
    for (auto& spot : DirtyOf(RoomAt(r)))
      if (spot) spot->StartGame();
  }
  ReloadedScaleLevel();
}

// The picture is cleaned through the level id, but the list entry is removed by the spot pointer.
// With a null pointer the picture still changes, yet no live spot leaves the list and no room
// completes.
void C_HauseMananger::RemuveList(int idRoom, C_Level* idLevelTransform, int idLevel) {
  C_Level* won = levelMenu ? levelMenu->Get(static_cast<E_Level>(idLevel)) : nullptr;
  if (won) won->Clear(true);
  for (int r = 0; r < kRoomCount; ++r) AnimOf(RoomAt(r)) = -1;
  _idRoom = idRoom;
  engine::Log::Info("IERemuveList" + (idLevelTransform ? ToString(idLevelTransform->e_level) : ""));
  StartRoutine("IERemuveList", IERemuveList(idLevelTransform));
}

engine::Routine C_HauseMananger::IERemuveList(engine::Ref<C_Level> spot) {
  engine::Log::Info("ReturnLevel 222222222 1");
  Spots& dirty = DirtyOf(RoomAt(_idRoom));
  const size_t before = dirty.size();
  std::erase_if(dirty, [&](const engine::Ref<C_Level>& s) { return !s || s.get() == spot.get(); });
  // Only the removal that really took the room's last spot completes the room: a stale or
  // repeated removal must not celebrate it a second time.
  if (spot && dirty.size() < before && dirty.empty()) co_await C_DoneRoom::IERemuveRoom(_idRoom);
  // Reached only after a room completion has ended, so the house buttons and the pointing cycle do
  // not return during it.
  C_ButtonHause* buttons = C_ButtonHause::mc_this.get();
  const bool active = buttons && buttons->gameObject()->activeInHierarchy();
  engine::Log::Info(std::string("ReturnLevel 222222222 2:") + (active ? "True" : "False"));
  if (active) buttons->ReturnLevel();
  ReloadedScaleLevel();
  co_await engine::NextFrame{};
}

// Ids outside 1 to 8 count as the kitchen. All the saved marks go first, since the second pass
// asks IsDone to decide which spots are dirty. A room named twice is harmless to its list, which
// is emptied before each refill.
void C_HauseMananger::ResetRoom(const std::vector<RoomId>& roomIDs) {
  auto valid = [](RoomId id) {
    int v = static_cast<int>(id);
    return v >= 1 && v <= 8 ? id : RoomId::Kitchen;
  };
  for (RoomId id : roomIDs)
    for (auto& spot : SpotsOf(valid(id)))
      if (spot) PlayerData::ClearDoneLevel(spot->e_level);
  for (RoomId id : roomIDs) {
    Spots& dirty = DirtyOf(valid(id));
    dirty.clear();
    for (auto& spot : SpotsOf(valid(id))) {
      if (!spot) continue;
      spot->StartGame();
      if (spot->IsDone())
        spot->Clear(false);
      else
        dirty.push_back(spot);
    }
  }
}

void C_HauseMananger::SetSkin() {
  if (!RoomManager::instance) return;
  const std::vector<RoomId>& done = PlayerData::DoneRoomIds();
  for (auto& [id, room] : RoomManager::instance->roomMap) {
    if (!room || !room->player) continue;
    // Despite its name the call takes the wanted active state: true, which shows the character,
    // when the room is not among the done ones.
    room->player->f_DiactivPlaer(std::find(done.begin(), done.end(), id) == done.end());
    room->player->SetSkin();
  }
}

void C_HauseMananger::ReloadedScaleLevel() {
  // Stopping first keeps a second cycle from running beside the old one and moving the indices
  // twice as fast.
  StopRoutine("IEScaleLevel");
  StartRoutine("IEScaleLevel", IEScaleLevel());
}

void C_HauseMananger::OffAnimations() {
  StopRoutine("IEScaleLevel");
  // A stopped routine never reaches its own DiactivAnimation, so the pointing is ended here.
  DiactivAnimation();
}

void C_HauseMananger::ActivAnimationAndScale() {
  for (int r = 0; r < kRoomCount; ++r) {
    Spots& dirty = DirtyOf(RoomAt(r));
    if (dirty.empty()) continue;
    int& id = AnimOf(RoomAt(r));
    // With three dirty spots the index goes -1, 0, 1, 2, 0. If the list has shrunk to two while
    // the index is 2, then 3 >= 2 and it wraps to 0.
    id = id + 1 >= static_cast<int>(dirty.size()) ? 0 : id + 1;
    if (dirty[id]) dirty[id]->f_ActivAnimation();
  }
}

void C_HauseMananger::DiactivAnimation() {
  for (int r = 0; r < kRoomCount; ++r) {
    Spots& dirty = DirtyOf(RoomAt(r));
    int id = AnimOf(RoomAt(r));
    // The range check covers both -1 and a list that became shorter since the index was set.
    if (id >= 0 && id < static_cast<int>(dirty.size()) && dirty[id])
      dirty[id]->f_DiactivAnimation();
  }
}

engine::Routine C_HauseMananger::IEScaleLevel() {
  while (true) {
    ActivAnimationAndScale();
    float t = 0;
    while (t < 1) {
      // Gaining 0.2 per second of game time, t reaches 1 after about 5 s.
      t += 0.2f * engine::Time::deltaTime;
      co_await engine::NextFrame{};
    }
    DiactivAnimation();
  }
}

ENGINE_COMPONENT(C_HauseMananger, levelMenu, mc_kitchen, mc_room, mc_cabinet, mc_bedroom, mc_loft,
                 mc_bathroom, mc_gameroom, mc_nhakinh, mc_tum, ac_scaleLevel);
