/*
 * Moves the house picture along a curve, upon entering the house and, in reverse, when the game is
 * finished. f_Init must come first: it writes the room-dependent start and end heights into the
 * curve that both slides read. The opening slide ends by choosing the hauseStart level and setting
 * doneLoad, which tells others the house is ready. The closing slide ends with a fade to the cover
 * and a load of scene 0.
 */
#include "house/c_start_and_end_hause.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/player_data.h"
#include "house/c_game_mananger.h"
#include "house/c_level.h"
#include "house/c_player.h"
#include "house/c_preloader.h"
#include "house/c_saund_mananger.h"
#include "house/room_manager.h"
#include "house/toolkit/c_particle.h"

engine::Ref<C_StartAndEndHause> C_StartAndEndHause::mc_this;
ENGINE_STATIC_RESET(C_StartAndEndHause, { C_StartAndEndHause::mc_this.Reset(); });

namespace {
constexpr float kBirdsongEndY = -8;  // the house picture's y where the birds fall quiet
// Slot 10 of the long-sound table, the Bird clip.
constexpr int kBirdsong = 10;
}  // namespace

void C_StartAndEndHause::Awake() {
  if (!mc_this) mc_this = this;
}

void C_StartAndEndHause::HideCharacters() {
  if (!RoomManager::instance) return;
  for (auto& [id, room] : RoomManager::instance->roomMap)
    if (room && room->player) room->player->f_DiactivPlaer(false);
}

void C_StartAndEndHause::f_Init() {
  doneLoad = false;
  if (!mc_this) mc_this = this;
  const RoomManager* rooms = RoomManager::instance.get();
  const float from = rooms ? rooms->GetPosMoveFromRoom() : 0;
  const float to = rooms ? rooms->GetPosStartRoom() : 0;
  // Two keys at least are needed, as the first and last are then moved to the two heights. Keys
  // between them keep their values.
  if (ac_MuveHause.length() < 2) ac_MuveHause = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  ac_MuveHause.MoveKey(0, {0, from});
  ac_MuveHause.MoveKey(ac_MuveHause.length() - 1, {1, to});
  f_StartGame();
  CheckStart();
}

void C_StartAndEndHause::f_StartGame() {
  const RoomManager* rooms = RoomManager::instance.get();
  const float from = rooms ? rooms->GetPosMoveFromRoom() : 0;
  const float to = rooms ? rooms->GetPosStartRoom() : 0;
  if (mh_hause) mh_hause->SetLocalPosition({0, from, 0});
  HideCharacters();
  // With equal heights there is nothing to slide, so the house is opened at once and doneLoad is
  // already true when this returns.
  if (from != to) {
    StartRoutine("IEStartGame", IEStartGame());
  } else {
    C_GameMananger::f_ChoiseLevel(static_cast<int>(E_Level::hauseStart));
    doneLoad = true;
  }
}

void C_StartAndEndHause::CheckStart() {
  for (auto& spot : c_Levels)
    if (spot && spot->IsDone()) spot->Clear(false);
}

engine::Routine C_StartAndEndHause::IEStartGame() {
  C_SaundMananger::f_SaundLevelLong(kBirdsong, 0.4f);
  float t = 0;
  while (t < 1) {
    int m = 1;
    // The slide runs faster for a higher room index: index 1 takes about 6.7 s (1 / 0.15), index 3
    // about 2.2 s. The floor of 1 matters, because an index of 0 would stop t from advancing and
    // the loop would never end.
    if (RoomManager::instance)
      if (Room* r = RoomManager::instance->GetRoom(PlayerData::LastPlayRoomID()))
        m = std::max(1, r->roomIndex);
    t += engine::Time::deltaTime * 0.15f * static_cast<float>(m);
    // Runs on each frame above that height; once the voice is silent the call has no effect.
    if (mh_hause && mh_hause->localPosition().y > kBirdsongEndY) C_SaundMananger::f_SaundLongDone();
    if (mh_hause) mh_hause->SetLocalPosition({0, ac_MuveHause.Evaluate(t), 0});
    co_await engine::NextFrame{};
  }
  C_GameMananger::f_ChoiseLevel(static_cast<int>(E_Level::hauseStart));
  doneLoad = true;
}

// Plays the ending: t runs from 1 down to 0 at 0.15 per second, about 6.7 s whatever the room, so
// the picture travels from the end height back to the start height.
void C_StartAndEndHause::f_DoneGame() {
  if (mh_hause) mh_hause->SetLocalPosition({0, 0, 0});
  HideCharacters();
  StartRoutine("IEDoneGame", IEDoneGame());
}

engine::Routine C_StartAndEndHause::IEDoneGame() {
  int step = 0;
  engine::Log::Info("WTFFFFFFFFF:" + std::to_string(step++));
  if (C_Particle::mc_thic) C_Particle::mc_thic->f_NextLevel();
  float t = 1;
  while (t > 0) {
    t -= 0.15f * engine::Time::deltaTime;
    if (mh_hause) mh_hause->SetLocalPosition({0, ac_MuveHause.Evaluate(t), 0});
    co_await engine::NextFrame{};
    engine::Log::Info("WTFFFFFFFFF:" + std::to_string(step++));
  }
  if (C_Particle::mc_thic) C_Particle::mc_thic->f_NextLevel();
  // Waits for the fade to finish before loading, so the scene change does not cut it short.
  co_await C_Preloader::IEActivPreloader(true);
  engine::Log::Info("WTFFFFFFFFF LoadScene:" + std::to_string(step));
  engine::SceneManager::LoadScene(0);
}

ENGINE_COMPONENT(C_StartAndEndHause, ac_MuveHause, mh_hause, c_Levels);
