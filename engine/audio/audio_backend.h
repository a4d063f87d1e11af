// AudioBackend: the boundary between the engine's sources and whatever makes the sound.
// The engine keeps every source's clock itself, in both faces, so the game behaves the same
// with or without a sound device; a back end only turns voices on and off.
//
//   HeadlessAudioBackend  no device; remembers its voices (tests read them)
//   SDL2_mixer            engine/platform/sdl/sdl_audio_backend.cpp (Audio::UseDesktopBackend)
#pragma once
#include <map>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioBackend {
 public:
  using Voice = int;  // 0: no voice (nothing is heard)

  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Starts clip from its beginning at gain (0..1); a looping voice repeats until stopped.
  virtual Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) = 0;
  virtual void Stop(Voice v) = 0;  // unknown or ended voices are ignored
  virtual void SetPaused(Voice v, bool paused) = 0;
  virtual void SetGain(Voice v, float gain) = 0;
  virtual void Update() {}  // once per frame, after the sources
};

class HeadlessAudioBackend : public AudioBackend {
 public:
  struct VoiceState {
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float gain = 1;
    bool paused = false;
  };

  const char* name() const override { return "headless"; }
  Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) override;
  void Stop(Voice v) override { voices_.erase(v); }
  void SetPaused(Voice v, bool paused) override;
  void SetGain(Voice v, float gain) override;

  const std::map<Voice, VoiceState>& voices() const { return voices_; }  // the live ones

 private:
  std::map<Voice, VoiceState> voices_;
  Voice next_ = 1;
};

}  // namespace engine
