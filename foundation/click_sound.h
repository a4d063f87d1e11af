// ClickSound: the click of the sound manager, which lives above foundation (house/). The sound
// manager registers its player at start-up; until then button presses are silent. The player
// is wiring, not game state, so it stays registered across engine resets.
#pragma once
#include <functional>

#include "engine/core/enum_names.h"

// The UI click sounds, by the sound manager's clip index.
enum class SoundClickDefine : int { sx_star = 0, sx_gift = 1, btn_play = 2 };
ENGINE_ENUM(SoundClickDefine, sx_star, sx_gift, btn_play);

class ClickSound {
 public:
  using Player = std::function<void(int id)>;
  static void Register(Player player);  // an empty player unregisters
  static bool registered();
  static void Play(SoundClickDefine sound);  // nothing while unregistered
};
