/*
 * Holds one player for the whole process and passes clicks to it as plain ints.
 */
#include "foundation/click_sound.h"

#include "engine/core/guard.h"

namespace {
ClickSound::Player& Current() {
  static ClickSound::Player p;
  return p;
}
}  // namespace

void ClickSound::Register(Player player) { Current() = std::move(player); }
bool ClickSound::registered() { return static_cast<bool>(Current()); }
void ClickSound::Play(SoundClickDefine sound) {
  // Calls a copy, so a player may re-register during its own call.
  if (auto p = Current()) engine::Guarded("ClickSound", [&] { p(static_cast<int>(sound)); });
}
