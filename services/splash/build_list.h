// The game's build list: 0 the start-up splash, 1 character selection, 2 the game scene, then
// the dressing room and any extra scenes by name; each a file in assets/Scenes.
#pragma once
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"

namespace startup {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kCharacterScene = "SelectCharacter";
inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kDressingScene = "DessingRoom";

std::vector<engine::SceneEntry> BuildList(const std::vector<std::string>& extraScenes = {});

}  // namespace startup
