// The game's build list: 0 the start-up splash, 1 character selection, 2 the game scene, then
// the dressing room and any extra scenes by name. Each is a file in assets/Scenes; a scene whose
// file is not there yet is a small stand-in, so the start-up runs through to the game scene.
#pragma once
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"

namespace startup {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kCharacterScene = "CharacterSelection";
inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kDressingScene = "DessingRoom";

std::vector<engine::SceneEntry> BuildList(const std::vector<std::string>& extraScenes = {});

}  // namespace startup
