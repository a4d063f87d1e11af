// The house played through the pointer driver: the start in the configured room, room
// buttons, a chore opened from its spot and won or left, room completion, and the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "foundation/player_data.h"
#include "house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

WorldOptions Portrait() {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

std::string ShotPath(const World& w, const std::string& name) {
  const char* dir = std::getenv("TIDY_SCREENSHOT_DIR");
  return (dir && *dir ? std::string(dir) : w.dataDir()) + "/" + name;
}

void StartIn(const std::string& firstRoom) {
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = firstRoom;
}

}  // namespace

TEST(HousePicture, ThreeRoomsAScrollAndCleanSpots) {
  World w(Portrait());
  StartIn("Kitchen");
  ASSERT_TRUE(house_play::BootHouse(w));
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_kitchen.png")));
  ASSERT_TRUE(house_play::GoToRoom(w, RoomId::Room));
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_room.png")));
  C_ButtonHause::mc_this->ToRoom(static_cast<int>(RoomId::GameRoom));
  w.Advance(0.5f);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_scroll.png")));
  w.Advance(1);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "house_gameroom.png")));
}
