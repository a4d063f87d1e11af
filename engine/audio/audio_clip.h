// AudioClip: a sound loaded by resource path ("Saund/Click" finds Saund/Click.wav under the
// resources folders). Immutable and shared; its length is known without a sound device.
//
// A missing or unreadable file logs one error naming it and gives a short silent clip, so a
// lost sound never stops the game (the clip is cached, so the error is not repeated).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr float kSilentLength = 0.1f;  // seconds, for clips that could not be read

  std::string name;       // the resource path it was loaded by
  float length = 0;       // seconds
  int frequency = 22050;  // samples per second per channel
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved, 16-bit

  int sampleCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  bool silent() const;  // every sample is zero (the stand-in for a lost file, among others)

  // length seconds of silence.
  static std::shared_ptr<AudioClip> Silent(const std::string& name, float length);
  // A RIFF/WAVE file in memory: PCM 8, 16, 24 or 32 bit, or 32-bit float, any channel count
  // and rate. Throws std::runtime_error saying what is wrong.
  static std::shared_ptr<AudioClip> FromWav(const std::string& name,
                                            const std::vector<uint8_t>& bytes);
  // The clip as a 16-bit PCM WAVE file (what the desktop back end hands the mixer).
  std::vector<uint8_t> ToWav() const;
};

}  // namespace engine
