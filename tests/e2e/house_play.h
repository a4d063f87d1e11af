// Playing the game scene from the house, as a child does: the game scene booted with the
// player's data, the house waited for until it takes taps, a chore opened from its spot.
#pragma once
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "foundation/player_data.h"
#include "house/c_button_hause.h"
#include "house/c_game_mananger.h"
#include "house/c_hause_mananger.h"
#include "house/c_preloader.h"
#include "house/c_start_and_end_hause.h"
#include "house/dev_level.h"
#include "house/house_links.h"
#include "house/level_pool.h"
#include "house/room_manager.h"

namespace house_play {

inline C_GameMananger* Controller() { return C_GameMananger::mc_this.get(); }

// The house takes taps: the start slide is over, no change of state or cover is up.
inline bool Interactive() {
  C_GameMananger* gm = Controller();
  return gm && C_StartAndEndHause::mc_this && C_StartAndEndHause::mc_this->doneLoad &&
         gm->isDoneLoadLevel && !IsChoreLevel(static_cast<int>(gm->e_level)) &&
         !C_Preloader::IsShown();
}

// The game scene with the player's data; true once the house is interactive.
inline bool BootHouse(engine::testing::World& w, float timeout = 15) {
  if (!DevLevel::LoadGameScene(true)) return false;
  return w.WaitUntil(Interactive, timeout);
}

inline C_Level* Spot(E_Level level) {
  C_GameMananger* gm = Controller();
  return gm && gm->levelMenu ? gm->levelMenu->Get(level) : nullptr;
}

// A finger on a UI element's centre, lifted in the same spot.
inline void TapUI(engine::testing::World& w, engine::Component* ui) {
  auto* rt = dynamic_cast<engine::RectTransform*>(ui->transform());
  engine::vec3 c[4];
  rt->GetWorldCorners(c);
  w.PressScreen(engine::vec2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2));
  w.Frames(1);
  w.Release();
  w.Frames(1);
}

// The room's menu button tapped and its scroll waited for.
inline bool GoToRoom(engine::testing::World& w, RoomId room) {
  Room* r = RoomManager::instance ? RoomManager::instance->GetRoom(ToString(room)) : nullptr;
  if (!r || !r->uiBtn) return false;
  TapUI(w, r->uiBtn.get());
  return w.WaitUntil(
      [&] {
        return C_ButtonHause::mc_this && C_ButtonHause::mc_this->m_muveRoom &&
               C_ButtonHause::mc_this->roomIndexBtn == r->roomIndex;
      },
      3);
}

// A tap on the chore's spot; true once the chore is open and its return button in place.
inline bool OpenFromSpot(engine::testing::World& w, E_Level level, float timeout = 5) {
  C_Level* spot = Spot(level);
  if (!spot) return false;
  w.Tap(spot->transform()->position());
  return w.WaitUntil(
      [&] {
        C_GameMananger* gm = Controller();
        return gm && gm->e_level == level && gm->isDoneLoadLevel;
      },
      timeout);
}

// The live layout of an open chore.
inline Level* OpenLevel(E_Level level) {
  C_GameMananger* gm = Controller();
  if (!gm || !gm->levelPool) return nullptr;
  auto it = gm->levelPool->levelGoes.find(level);
  return it != gm->levelPool->levelGoes.end() && it->second ? it->second->GetComponent<Level>()
                                                            : nullptr;
}

// The open chore's manager, of its own type; null when another chore (or none) is open.
template <class M>
M* OpenManager(E_Level level) {
  Level* l = OpenLevel(level);
  return l ? dynamic_cast<M*>(l->mananger.get()) : nullptr;
}

// In place of the game scene's end-of-level screen (whose interstitial wants the whole start-up
// behind it), one that returns to the house 2 s after it opens, unless it is closed first.
class ReturningScreen : public engine::Behaviour, public ILevelDoneScreen {
 public:
  engine::Routine IEActivAnimation(int rId, C_Level* /*cLevel*/, int lId) override {
    armed_ = true;
    co_await engine::Seconds{2};
    if (armed_) C_GameMananger::f_ReturnWinLevel(rId, nullptr, lId);
    armed_ = false;
  }
  void f_OffPlayer() override { armed_ = false; }

 private:
  bool armed_ = false;
};

inline void UseReturningEndScreen() {
  HouseLinks::SetLevelDoneScreen(
      engine::GameObject::Create("EndScreen")->AddComponent<ReturningScreen>());
}

}  // namespace house_play
