// DevLevel: one chore started straight from the command line (`--level shoes`), for
// development, until the level controller exists. It builds the game scene's shared objects,
// starts their singletons as the controller will, and opens the chore through the level pool.
#pragma once
#include <string>

class LevelsManagerBase;

class DevLevel {
 public:
  // assets/Scenes/Game.json into the active scene, then the sound manager's and the effects'
  // start calls. False, with the loader's error line, when the file does not load.
  static bool LoadGameScene();
  // The game scene, then the chore named by its E_Level name (any letter case) or number:
  // switched on and its manager's BeginGame called. Null, with an error line, when it fails.
  static LevelsManagerBase* Start(const std::string& levelName);
};
