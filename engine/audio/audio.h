// Audio: the sound system. Headless by default (no device; sources follow their clips'
// lengths in simulated time); the app switches to the desktop back end at start. Every
// source advances once per frame, after Update, in unscaled time (sound ignores timeScale).
#pragma once
#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

class Audio {
 public:
  static AudioBackend& backend();
  // Sounds already playing go silent (their sources keep their clocks).
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static void UseHeadlessBackend();
  // SDL2_mixer on the default device; false with one logged error when there is none (the
  // headless back end stays). Defined by the desktop face (engine_desktop).
  static bool UseDesktopBackend();

  static void Advance(float unscaledStep);  // the frame's step; the engine calls it
};

}  // namespace engine
