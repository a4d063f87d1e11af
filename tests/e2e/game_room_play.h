// The game room's chores under a child's hand: their drag items are ItemMoves, reached from the
// open level, dropped over named colliders, and the chore left through the return button.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/in_game_data.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/item_move.h"
#include "house/toolkit/layout_rules.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/house_play.h"

namespace game_room {

// The manager of the open chore, of its own type; null when another chore is open.
template <class M>
M* Manager(E_Level level) {
  Level* l = house_play::OpenLevel(level);
  return l ? dynamic_cast<M*>(l->mananger.get()) : nullptr;
}

// The house booted in the game room (every dressing item owned, so no gift dialog comes), the
// chore opened from its spot; its manager, or null.
template <class M>
M* OpenFromTheHouse(engine::testing::World& w, E_Level level) {
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = ToString(RoomId::GameRoom);
  for (DessingType t : {DessingType::Hat, DessingType::Glass, DessingType::Shirt})
    for (auto& item : InGameData::instance.GetDressingDatas(t)) item->SetUnlocked(true);
  if (!house_play::BootHouse(w)) return nullptr;
  house_play::UseReturningEndScreen();
  if (!house_play::OpenFromSpot(w, level)) return nullptr;
  return Manager<M>(level);
}

// The return button tapped once it has slid in; true once the house takes taps again.
inline bool LeaveThroughReturnButton(engine::testing::World& w) {
  if (!w.WaitUntil([] { return C_ReturnButton::mc_thic && C_ReturnButton::mc_thic->_activ; }, 2))
    return false;
  house_play::TapUI(w, C_ReturnButton::mc_thic->btnReturn.get());
  return w.WaitUntil(house_play::Interactive, 8);
}

inline bool AnyChoreVoicePlaying() {
  C_SaundMananger* s = C_SaundMananger::mc_this.get();
  for (auto* v : {&s->mh_LevelsSaundClick_0, &s->mh_LevelsSaundClick_1, &s->mh_LevelsSaundLong_0,
                  &s->keepInLevelFromActive})
    if (*v && (*v)->isPlaying()) return true;
  return false;
}

// After the chore was left half done: its spot still dirty, nothing stored, its layout gone,
// nothing of it heard in the house, no error logged.
inline void ExpectLeftHalfDone(E_Level level) {
  EXPECT_FALSE(house_play::Spot(level)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(level));
  EXPECT_EQ(house_play::OpenLevel(level), nullptr);
  EXPECT_FALSE(AnyChoreVoicePlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The phone's portrait screen.
inline engine::testing::WorldOptions Portrait() {
  engine::testing::WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

// Where the collider of that name lies under root (the first one), NaN when none does.
inline engine::vec3 ColliderAt(engine::GameObject* root, const std::string& name) {
  auto found = LayoutRules::CollidersNamed(root, name);
  return found.empty() ? engine::vec3(NAN) : found[0]->transform()->position();
}

template <class T>
bool AllActive(const std::vector<engine::Ref<T>>& items) {
  return std::all_of(items.begin(), items.end(), [](const engine::Ref<T>& i) { return i->active; });
}

// Pressed where it lies, carried over `to`, let go; true once `done` holds.
inline bool DropUntil(engine::testing::World& w, ItemMove* item, engine::vec3 to,
                      const std::function<bool()>& done, float timeout = 2) {
  w.Press(item->transform()->position());
  w.MoveTo(to, 8);
  w.Release();
  return w.WaitUntil(done, timeout);
}

}  // namespace game_room
