#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/audio_internal.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine {

float AudioListener::volume = 1;
bool AudioListener::pause = false;

namespace audio_detail {
// Never destroyed: sources may still be torn down during static destruction at exit, and a
// device back end must not be closed after the platform layer has shut down.
AudioState& State() {
  static AudioState* s = new AudioState();
  return *s;
}

[[maybe_unused]] const bool kAudioStep =
    (Engine::SetStep(FrameStep::Audio, [] { Audio::Advance(Time::unscaledDeltaTime); }), true);
}  // namespace audio_detail

using audio_detail::AudioState;
using audio_detail::State;

ENGINE_STATIC_RESET(Audio, {
  AudioListener::volume = 1;
  AudioListener::pause = false;
});

AudioBackend::Voice HeadlessAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                                bool loop, float gain) {
  Voice v = next_++;
  voices_[v] = VoiceState{clip, loop, gain, false};
  return v;
}
void HeadlessAudioBackend::SetPaused(Voice v, bool paused) {
  if (auto it = voices_.find(v); it != voices_.end()) it->second.paused = paused;
}
void HeadlessAudioBackend::SetGain(Voice v, float gain) {
  if (auto it = voices_.find(v); it != voices_.end()) it->second.gain = gain;
}

AudioBackend& Audio::backend() {
  AudioState& s = State();
  if (!s.backend) s.backend = std::make_unique<HeadlessAudioBackend>();
  return *s.backend;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  AudioState& s = State();
  for (AudioSource* src : s.sources) src->DropVoices();
  s.backend = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

void Audio::UseHeadlessBackend() { SetBackend(std::make_unique<HeadlessAudioBackend>()); }

void Audio::Advance(float unscaledStep) {
  AudioState& s = State();
  const bool paused = AudioListener::pause;
  // No game code runs in here, so the list cannot change under the loop.
  for (AudioSource* src : s.sources) src->Advance(unscaledStep, paused);
  backend().Update();
}

ENGINE_COMPONENT(AudioListener);

}  // namespace engine
