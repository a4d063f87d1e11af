#include "tests/e2e/chore_wins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "foundation/data_manager.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"
#include "tests/e2e/house_play.h"

using engine::testing::World;
using engine::testing::WorldOptions;

namespace chore_wins {
namespace {

std::map<E_Level, Win>& Table() {
  static std::map<E_Level, Win> table;
  return table;
}

// The room-completion sequence's own log line, once per completed room.
int Completions() {
  int n = 0;
  for (const auto& line : engine::Log::Captured())
    if (line.text.rfind("doneeeeeee 2:", 0) == 0) ++n;
  return n;
}

}  // namespace

bool Register(E_Level level, Win win) { return Table().emplace(level, std::move(win)).second; }

const Win* Find(E_Level level) {
  auto it = Table().find(level);
  return it == Table().end() ? nullptr : &it->second;
}

void PlayRoomFromTheHouse(RoomId room, const std::vector<E_Level>& storedDone,
                          const std::vector<E_Level>& order) {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  World w(o);
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = ToString(room);
  for (E_Level l : storedDone) PlayerData::DoneLevel(l);
  // Every dressing item already owned: the gift box offers nothing, so no gift dialog comes
  // over the house between the chores (the gift has its own tests).
  for (DessingType t : {DessingType::Hat, DessingType::Glass, DessingType::Shirt})
    for (auto& item : InGameData::instance.GetDressingDatas(t)) item->SetUnlocked(true);
  ASSERT_TRUE(house_play::BootHouse(w));
  house_play::UseReturningEndScreen();
  for (E_Level level : order) {
    SCOPED_TRACE(ToString(level));
    const Win* win = Find(level);
    ASSERT_NE(win, nullptr) << "no win registered";
    ASSERT_TRUE(house_play::Interactive());
    ASSERT_TRUE(house_play::OpenFromSpot(w, level));
    ASSERT_TRUE((*win)(w));
    ASSERT_TRUE(w.WaitUntil([&] { return PlayerData::IsDoneLevel(level); }, 4));
    // Back in the house through the end-of-level screen (it returns by itself).
    ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
    EXPECT_TRUE(house_play::Spot(level)->_clean);
  }
  // The completion sequence has run (its log line) and the house takes taps again.
  ASSERT_TRUE(w.WaitUntil([&] { return Completions() > 0; }, 15));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 20));
  w.Advance(2);
  EXPECT_EQ(Completions(), 1);
  const std::vector<RoomId>& done = PlayerData::DoneRoomIds();
  EXPECT_EQ(std::count(done.begin(), done.end(), room), 1);
  EXPECT_EQ(
      engine::Log::Count(engine::LogLevel::Error) + engine::Log::Count(engine::LogLevel::Exception),
      0);
}

}  // namespace chore_wins
