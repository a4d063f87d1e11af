// DevLevel: the development road into one chore (`--level shoes`). It loads the game scene
// with the player's data and lets the level controller open the chore at once, without the
// house start; winning or leaving it brings the child into the house as usual.
#pragma once
#include <string>

class LevelsManagerBase;

class DevLevel {
 public:
  // The player's data (loaded from the data directory when no start-up ran), then
  // assets/Scenes/Game.json into the active scene, its sound manager and effects started.
  // The level controller boots into the house only when asked: otherwise the scene only
  // holds what chores share. False, with the loader's error line, when the file does not load.
  static bool LoadGameScene(bool houseStarts = false);
  // The player's data, loaded from the data directory when no start-up has loaded it.
  static void LoadPlayerData();
  // The game scene, then the chore named by its E_Level name (any letter case) or number,
  // opened by the level controller. Null, with an error line, when it fails.
  static LevelsManagerBase* Start(const std::string& levelName);
};
