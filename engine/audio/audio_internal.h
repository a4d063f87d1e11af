// Shared state of the audio files (not part of the engine's API).
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {
class AudioSource;
namespace audio_detail {

struct AudioState {
  std::unique_ptr<AudioBackend> backend;
  std::vector<AudioSource*> sources;  // creation order
  bool hooked = false;                // the current engine calls Audio::Advance
};
AudioState& State();
void EnsureFrameHook();

}  // namespace audio_detail
}  // namespace engine
