// AudioSource: a voice of the game. One clip played (Play, looping or not) plus any number of
// overlapping one-shots (PlayOneShot). isPlaying and time follow the clip's length in the
// frame's unscaled time, in both faces; a source on an inactive object or disabled is stopped.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<const AudioClip> clip;  // assigning another clip stops the playing one
  bool loop = false;
  bool playOnAwake = true;  // plays clip each time the source is enabled
  bool mute = false;        // silent, the clock still runs
  float pitch = 1;          // speed of the clock (the desktop mixer plays at 1)

  AudioSource();
  ~AudioSource() override;

  float volume() const;     // in [0, 1]
  void SetVolume(float v);  // clamped to [0, 1]

  void Play();   // clip from the start (restarts a playing one)
  void Stop();   // clip and one-shots; time back to 0
  void Pause();  // clip and one-shots hold where they are
  void UnPause();
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);

  bool isPlaying() const;  // clip or a one-shot sounding (not paused)
  float time() const;      // seconds into clip; 0 when stopped

  void OnEnable() override;
  void OnDisable() override;

  void Advance(float unscaledStep, bool listenerPaused);  // Audio::Advance, once per frame
  void DropVoices();                                      // the back end went away

  static void DescribeFields(TypeBuilder<AudioSource>& b);

 private:
  struct Sound {
    std::shared_ptr<const AudioClip> clip;
    float time = 0;
    float scale = 1;  // volumeScale of a one-shot
    AudioBackend::Voice voice = 0;
    bool started = false;  // a voice was asked for (it stays silent once dropped)
    float sentGain = 0;
    bool sentPaused = false;
  };
  bool CanPlay(const char* what) const;
  float Gain() const;  // volume × listener volume, 0 when muted
  void Sync(Sound& s, float gain, bool paused);
  void StopMain();

  float volume_ = 1;
  bool playing_ = false;  // the clip
  bool paused_ = false;
  bool mainLoops_ = false;
  Sound main_;
  std::vector<Sound> oneShots_;
};

}  // namespace engine
