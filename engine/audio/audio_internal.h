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
};
AudioState& State();

}  // namespace audio_detail
}  // namespace engine
