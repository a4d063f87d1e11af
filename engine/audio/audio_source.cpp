/*
 * Plays sounds by the source's own clock instead of asking the device when they end. Advance moves
 * the main sound and each one-shot forward every frame, and drops or wraps them at their clip's
 * length. Sync is where voices are started and where gain and pause changes reach the back end;
 * Play and PlayOneShot call it at once, Advance on later frames. Every source is listed in the
 * shared audio state from construction to destruction.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_internal.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

AudioSource::AudioSource() { audio_detail::State().sources.push_back(this); }

// The shared list holds raw pointers, so the source must leave it before its memory goes. Stop
// comes first to end voices whose handles would otherwise be lost.
AudioSource::~AudioSource() {
  Stop();
  std::erase(audio_detail::State().sources, this);
}

// Clamped again on reading because DescribeFields binds volume_ directly, without passing through
// SetVolume.
float AudioSource::volume() const { return std::clamp(volume_, 0.0f, 1.0f); }
// NaN needs its own case: clamp compares with it, finds nothing out of range and would return it
// unchanged.
void AudioSource::SetVolume(float v) { volume_ = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f); }

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource.") + what + " on " + DebugName() +
               ": can not play a disabled audio source");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  // Past the enabled check, the old sound stops even when clip is null. Clearing paused_ also
  // releases one-shots that were held, and mainLoops_ must be set before Sync, which reads it to
  // start the voice.
  StopMain();
  paused_ = false;
  if (!clip) return;
  playing_ = true;
  mainLoops_ = loop;
  main_ = Sound{clip};
  Sync(main_, Gain(), AudioListener::pause);
}

void AudioSource::StopMain() {
  if (main_.voice) Audio::backend().Stop(main_.voice);
  main_ = Sound{};
  playing_ = false;
}

void AudioSource::Stop() {
  StopMain();
  for (Sound& s : oneShots_)
    if (s.voice) Audio::backend().Stop(s.voice);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  // Ignored when nothing plays; otherwise the flag would linger and hold the next one-shot.
  if (!playing_ && oneShots_.empty()) return;
  paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("AudioSource.PlayOneShot on " + DebugName() + ": no clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  Sound s{std::move(oneShot)};
  s.scale = std::max(0.0f, volumeScale);
  oneShots_.push_back(std::move(s));
  // Syncs the stored element, not the moved-from local, so that the voice handle is kept with the
  // sound in the list.
  Sync(oneShots_.back(), Gain() * oneShots_.back().scale, paused_ || AudioListener::pause);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  // The clip comparison makes a newly assigned clip read as not playing at once, before Advance
  // stops the old voice.
  return (playing_ && main_.clip == clip) || !oneShots_.empty();
}

float AudioSource::time() const { return playing_ && main_.clip == clip ? main_.time : 0; }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Starts the voice on first use and keeps the device's gain and pause in step with the
// source, sending only changes.
void AudioSource::Sync(Sound& s, float gain, bool paused) {
  AudioBackend& b = Audio::backend();
  if (!s.started) {
    // Set whatever Start returns, so a zero voice is not requested again each frame while the
    // clock runs on.
    s.started = true;
    s.voice = b.Start(s.clip, &s == &main_ && mainLoops_, gain);
    s.sentGain = gain;
    s.sentPaused = false;
  }
  if (!s.voice) return;
  if (gain != s.sentGain) b.SetGain(s.voice, gain);
  if (paused != s.sentPaused) b.SetPaused(s.voice, paused);
  s.sentGain = gain;
  s.sentPaused = paused;
}

void AudioSource::Advance(float dt, bool listenerPaused) {
  if (playing_ && main_.clip != clip) StopMain();  // the game put another clip on
  const float step = listenerPaused || paused_ ? 0 : dt * std::max(0.0f, pitch);
  const float gain = Gain();
  const bool hold = listenerPaused || paused_;
  if (playing_) {
    main_.time += step;
    const float length = main_.clip->length;
    if (main_.time >= length) {
      if (loop && length > 0) {
        // Keeps the overshoot: a 2 s clip at 1.9 s with a 0.3 s step continues at 0.2 s.
        // Zero-length clips take the other branch, as fmod by zero gives NaN.
        main_.time = std::fmod(main_.time, length);
        if (!mainLoops_) {  // looping was switched on while it played: the device needs it too
          Audio::backend().Stop(main_.voice);
          main_.voice = 0;
          main_.started = false;
          mainLoops_ = true;
        }
      } else {
        StopMain();
      }
    }
    if (playing_) Sync(main_, gain, hold);
  }
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    it->time += step;
    if (it->time >= it->clip->length) {
      if (it->voice) Audio::backend().Stop(it->voice);
      it = oneShots_.erase(it);
      continue;
    }
    Sync(*it, gain * it->scale, hold);
    ++it;
  }
}

// Only forgets the handles, as there is no device to stop them on. Leaving started set makes Sync
// return at its voice check while the clocks keep running.
void AudioSource::DropVoices() {
  main_.voice = 0;
  for (Sound& s : oneShots_) s.voice = 0;
}

float AudioSource::Gain() const {
  return mute ? 0 : volume() * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

void AudioSource::DescribeFields(TypeBuilder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume_)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("pitch", &AudioSource::pitch);
}
static const bool registered_AudioSource =
    RegisterComponent<AudioSource>("AudioSource", &AudioSource::DescribeFields);

}  // namespace engine
