// AudioListener: the ear. Its statics act on every source: volume (0..1) scales them all,
// pause freezes them all where they are (they still count as playing).
#pragma once
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  static float volume;  // read clamped to [0, 1]
  static bool pause;
};

}  // namespace engine
