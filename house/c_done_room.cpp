/*
 * Carries a finished room from its last won spot to the next unfinished one. IERemuveRoom records
 * the room in b_room and in PlayerData, uncovers the screen for the celebration, has C_ButtonHause
 * scroll to the room GetRoomIndex picks, then covers the screen again before it raises
 * m_doneWorkRoom. b_room and doneRoomCnt mirror the saved progress: f_Init loads them, and
 * ResetRooms rewrites both when the last room is done.
 */
#include "house/c_done_room.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_button_hause.h"
#include "house/c_hause_mananger.h"
#include "house/c_player.h"
#include "house/c_preloader.h"
#include "house/room_manager.h"
#include "house/toolkit/c_particle.h"
#include "services/firebase_manager.h"

engine::Ref<C_DoneRoom> C_DoneRoom::mc_this;
ENGINE_STATIC_RESET(C_DoneRoom, { C_DoneRoom::mc_this.Reset(); });

void C_DoneRoom::Awake() { f_Init(); }

void C_DoneRoom::f_Init() {
  doneRoomCnt = PlayerData::DoneRoomCnt();
  if (!mc_this) mc_this = this;
  const std::vector<RoomId>& done = PlayerData::DoneRoomIds();
  for (int r = 0; r < kRoomCount; ++r)
    b_room[static_cast<RoomId>(r)] =
        std::find(done.begin(), done.end(), static_cast<RoomId>(r)) != done.end();
}

namespace {
void ShowCharacters(const std::function<bool(RoomId)>& on) {
  if (!RoomManager::instance) return;
  for (auto& [id, room] : RoomManager::instance->roomMap)
    if (room && room->player) room->player->f_DiactivPlaer(on(id));
}

void LogStep(RoomId room) {
  engine::Log::Info(
      ToString(room) + " StartCorotine m_doneWorkRoom:" +
      (C_DoneRoom::mc_this && C_DoneRoom::mc_this->m_doneWorkRoom ? "True" : "False"));
}
}  // namespace

engine::Routine C_DoneRoom::IERemuveRoom(int idRoom) {
  C_DoneRoom* self = mc_this.get();
  if (!self) co_return;
  const RoomId room = static_cast<RoomId>(idRoom);
  self->m_doneWorkRoom = false;
  LogStep(room);
  self->b_room[room] = true;
  ShowCharacters([room](RoomId id) { return id == room; });
  self->doneRoomCnt += 1;
  PlayerData::AddDoneRoom(room);
  PlayerData::SetDoneRoomCnt(self->doneRoomCnt);
  const int roomCount =
      RoomManager::instance ? static_cast<int>(RoomManager::instance->roomMap.size()) : kRoomCount;
  // Decided before ResetRooms sets the count back to 1, because the later steps still need the
  // answer. With four rooms, the fourth completion gives 4 == 4; the count then drops to 1 while
  // houseDone stays true.
  const bool houseDone = self->doneRoomCnt == roomCount;
  if (houseDone && C_HauseMananger::mc_this)
    C_HauseMananger::mc_this->ResetRoom(self->ResetRooms(idRoom));
  co_await C_Preloader::IEDiactivPreloader();
  if (!mc_this) co_return;
  LogStep(room);

  Room* r = RoomManager::instance ? RoomManager::instance->GetRoom(ToString(room)) : nullptr;
  std::string name = r ? ToString(r->roomId) : "";
  FirebaseManager::LogEvent("CompleteRoom",
                            AnalyticsParams{{"Room", name.empty() ? "RoomDefault" : name}});
  if (r && r->player) r->player->f_ActivAnimation(0);
  C_Preloader::f_OnOffPreloader(true);  // at alpha 0: it blocks taps without being seen
  if (C_Particle::mc_thic) C_Particle::mc_thic->PlayFxDoneRoom();
  co_await engine::Seconds{7};
  LogStep(room);

  if (C_Particle::mc_thic) C_Particle::mc_thic->PrepareNextRoom();
  if (!houseDone && C_ButtonHause::mc_this)
    C_ButtonHause::mc_this->f_DoneLevel(self->GetRoomIndex(idRoom));
  // An ordinary scroll takes about one second, so it normally ends before the cover returns.
  co_await engine::Seconds{2};
  LogStep(room);

  co_await C_Preloader::IEActivPreloader(false);
  if (!mc_this) co_return;
  LogStep(room);
  ShowCharacters([self, room](RoomId id) { return id != room && !self->b_room[id]; });
  // Raised only once the screen is covered: IELoadLevel in C_GameMananger then resumes, does its
  // bookkeeping and uncovers the house.
  self->m_doneWorkRoom = true;
  engine::Log::Info("doneeeeeee 2:" + std::to_string(self->doneRoomCnt));
  if (houseDone || PlayerData::IsDoneAllLevel()) {
    EventDispatcherExtension::PostEvent(self, EventID::EndGame);
    PlayerData::DoneGame();
  }
}

bool C_DoneRoom::Finished(int roomIndex) const {
  Room* r = RoomManager::instance ? RoomManager::instance->GetRoom(roomIndex) : nullptr;
  if (!r) return true;  // past the house's ends
  auto it = b_room.find(r->roomId);
  return it != b_room.end() && it->second;
}

int C_DoneRoom::GetRoomIndex(int idRoom) const {
  Room* room = RoomManager::instance
                   ? RoomManager::instance->GetRoom(ToString(static_cast<RoomId>(idRoom)))
                   : nullptr;
  const int r = room ? room->roomIndex : 1;
  const int entries = static_cast<int>(b_room.size());
  // Each search gives the distance to the first unfinished room on its side, and 0 means none was
  // found. From room 3 with 1 and 5 open, up = 2 and down = 2, so the tie returns 1; with 1 and 4
  // open, up = 1 and the result is 4. With nothing open, the room's own index is returned.
  int up = 0;
  for (int k = 0; r + k <= entries; ++k)
    if (!Finished(r + k)) {
      up = k;
      break;
    }
  int down = 0;
  for (int k = 0; k < r; ++k)
    if (!Finished(r - k)) {
      down = k;
      break;
    }
  if (up == 0) {
    engine::Log::Info("upOffset == 0");
    return r - down;
  }
  if (down > 0 && up >= down) {
    engine::Log::Info("Down");
    return r - down;
  }
  engine::Log::Info(down == 0 ? "downOffset == 0" : "Up");
  return r + up;
}

std::vector<RoomId> C_DoneRoom::ResetRooms(int keepRoomId) {
  doneRoomCnt = 1;
  PlayerData::SetDoneRoomCnt(1);
  std::vector<RoomId> others = PlayerData::RemoveDoneRoomIds(static_cast<RoomId>(keepRoomId));
  // Must follow the removal, since it rebuilds b_room from the saved list; the kept room accounts
  // for the count of 1.
  f_Init();
  doneRoomCnt = 1;
  return others;
}

ENGINE_COMPONENT(C_DoneRoom, m_doneWorkRoom);
