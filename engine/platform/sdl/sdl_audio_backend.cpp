// The desktop sound: SDL2_mixer on the default device. One mixer chunk per clip (made on first
// use, freed once the clip is gone), one mixer channel per voice, volume = the gain the engine
// sends (source volume × listener volume). Clocks stay with the engine's sources.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class SdlAudioBackend : public AudioBackend {
 public:
  ~SdlAudioBackend() override {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* name() const override { return "SDL2_mixer"; }

  Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {  // every channel busy: make room rather than drop the sound
      Mix_AllocateChannels(static_cast<int>(owners_.size()) * 2);
      owners_.resize(owners_.size() * 2, 0);
      ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= static_cast<int>(owners_.size())) return 0;
    Voice v = next_++;
    owners_[ch] = v;
    channels_[v] = ch;
    Mix_Volume(ch, ToMixer(gain));
    return v;
  }

  void Stop(Voice v) override {
    if (int ch = ChannelOf(v); ch >= 0) Mix_HaltChannel(ch);
    channels_.erase(v);
  }

  void SetPaused(Voice v, bool paused) override {
    if (int ch = ChannelOf(v); ch >= 0) paused ? Mix_Pause(ch) : Mix_Resume(ch);
  }

  void SetGain(Voice v, float gain) override {
    if (int ch = ChannelOf(v); ch >= 0) Mix_Volume(ch, ToMixer(gain));
  }

  void Update() override {
    // Voices whose channel went to another sound, and chunks of clips nobody holds.
    std::erase_if(channels_, [this](const auto& e) { return owners_[e.second] != e.first; });
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (it->second.clip.expired() && !Busy(it->second.chunk)) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error_ = SDL_GetError();
      return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      error_ = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    owners_.assign(static_cast<size_t>(Mix_AllocateChannels(32)), 0);
    opened_ = true;
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  struct Chunk {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };

  static int ToMixer(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  // The channel still playing voice v, or -1 once it ended or went to another voice.
  int ChannelOf(Voice v) const {
    auto it = channels_.find(v);
    if (it == channels_.end() || owners_[it->second] != v) return -1;
    return it->second;
  }

  bool Busy(Mix_Chunk* chunk) const {
    for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
  }

  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->samples.empty()) return nullptr;
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
    if (it != chunks_.end()) {  // a new clip at a freed clip's address
      Mix_FreeChunk(it->second.chunk);
      chunks_.erase(it);
    }
    // Through an in-memory WAVE so the mixer converts rate and format to the device's.
    std::vector<uint8_t> wav = clip->ToWav();
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
      Log::Error("Audio: the mixer can't take clip \"" + clip->name + "\": " + Mix_GetError());
      return nullptr;
    }
    chunks_[clip.get()] = Chunk{clip, chunk};
    return chunk;
  }

  std::map<const AudioClip*, Chunk> chunks_;
  std::map<Voice, int> channels_;
  std::vector<Voice> owners_;  // the voice each channel was last given
  Voice next_ = 1;
  bool opened_ = false;
  std::string error_;
};

}  // namespace

bool Audio::UseDesktopBackend() {
  auto b = std::make_unique<SdlAudioBackend>();
  if (!b->Open()) {
    Log::Error("Audio: no sound device (" + b->error() + "); the game runs silent");
    UseHeadlessBackend();
    return false;
  }
  SetBackend(std::move(b));
  return true;
}

}  // namespace engine
