// Audio: sources follow their clips' lengths in simulated (unscaled) time, loops, pauses, the
// listener's volume and pause, one-shots, the back-end boundary, and clips loaded by path:
// the generated ones, and missing or damaged files that turn into silence with one error.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {

std::shared_ptr<const AudioClip> Clip(float seconds, const std::string& name = "test") {
  auto c = AudioClip::Silent(name, seconds);
  c->samples.assign(c->samples.size(), 1000);  // audible, so it is not the lost-file stand-in
  return c;
}

// A fresh world with the headless back end; the source sits on an active object.
struct AudioWorld {
  engine::testing::World w;
  AudioSource* src;
  AudioWorld() {
    Audio::UseHeadlessBackend();
    src = GameObject::Create("Voice")->AddComponent<AudioSource>();
  }
  const HeadlessAudioBackend& backend() const {
    return dynamic_cast<const HeadlessAudioBackend&>(Audio::backend());
  }
};

TEST(Audio, IsPlayingEndsAtTheClipsLengthInUnscaledTime) {
  AudioWorld aw;
  aw.src->clip = Clip(0.505f);
  aw.src->Play();
  EXPECT_TRUE(aw.src->isPlaying());
  Time::timeScale = 0;  // the game paused its motion: sound goes on
  aw.w.Frames(30);      // 0.5 s
  EXPECT_TRUE(aw.src->isPlaying());
  EXPECT_NEAR(aw.src->time(), 0.5f, 1e-4);
  aw.w.Frames(1);
  EXPECT_FALSE(aw.src->isPlaying());
  EXPECT_EQ(aw.src->time(), 0);
  EXPECT_TRUE(aw.backend().voices().empty());  // the device voice went with it
}

TEST(Audio, LoopingRepeatsUntilStoppedOrSwitchedOff) {
  AudioWorld aw;
  aw.src->clip = Clip(0.5f);
  aw.src->loop = true;
  aw.src->Play();
  aw.w.Frames(72);  // 1.2 s: two loops and a bit
  EXPECT_TRUE(aw.src->isPlaying());
  EXPECT_NEAR(aw.src->time(), 0.2f, 1e-3);
  aw.src->loop = false;  // the current round is the last
  aw.w.Frames(17);       // 1.483 s
  EXPECT_TRUE(aw.src->isPlaying());
  aw.w.Frames(2);
  EXPECT_FALSE(aw.src->isPlaying());

  aw.src->loop = true;
  aw.src->Play();
  aw.w.Frames(5);
  aw.src->Stop();
  EXPECT_FALSE(aw.src->isPlaying());
  EXPECT_EQ(aw.src->time(), 0);
}

TEST(Audio, PauseFreezesTheSourceAndPlayRestartsIt) {
  AudioWorld aw;
  aw.src->clip = Clip(0.5f);
  aw.src->Play();
  aw.w.Frames(12);  // 0.2 s
  aw.src->Pause();
  EXPECT_FALSE(aw.src->isPlaying());
  aw.w.Advance(2);
  EXPECT_NEAR(aw.src->time(), 0.2f, 1e-3);
  ASSERT_EQ(aw.backend().voices().size(), 1u);
  EXPECT_TRUE(aw.backend().voices().begin()->second.paused);
  aw.src->UnPause();
  aw.w.Frames(17);  // 0.483 s
  EXPECT_TRUE(aw.src->isPlaying());
  EXPECT_FALSE(aw.backend().voices().begin()->second.paused);
  aw.w.Frames(2);
  EXPECT_FALSE(aw.src->isPlaying());

  aw.src->Play();
  aw.w.Frames(12);
  aw.src->Pause();
  aw.src->Play();  // from the start again, not resumed
  EXPECT_TRUE(aw.src->isPlaying());
  EXPECT_EQ(aw.src->time(), 0);
}

TEST(Audio, ListenerPauseFreezesEverySourceAndItsVolumeScalesThem) {
  AudioWorld aw;
  AudioSource* other = GameObject::Create("Music")->AddComponent<AudioSource>();
  aw.src->clip = Clip(0.5f);
  other->clip = Clip(2.0f);
  aw.src->SetVolume(0.5f);
  aw.src->Play();
  other->Play();
  aw.w.Frames(6);  // 0.1 s
  AudioListener::pause = true;
  aw.w.Advance(3);
  EXPECT_TRUE(aw.src->isPlaying());  // held, not ended
  EXPECT_TRUE(other->isPlaying());
  EXPECT_NEAR(aw.src->time(), 0.1f, 1e-3);
  EXPECT_NEAR(other->time(), 0.1f, 1e-3);
  for (auto& [id, v] : aw.backend().voices()) EXPECT_TRUE(v.paused);
  AudioListener::pause = false;
  AudioListener::volume = 0.5f;
  other->mute = true;
  aw.w.Frames(1);
  std::vector<float> gains;
  for (auto& [id, v] : aw.backend().voices()) {
    EXPECT_FALSE(v.paused);
    gains.push_back(v.gain);
  }
  EXPECT_EQ(gains, (std::vector<float>{0.25f, 0.0f}));  // volume × listener volume; muted: 0
  aw.w.Frames(24);                                      // 0.5 s of playing time in all
  EXPECT_FALSE(aw.src->isPlaying());
  EXPECT_TRUE(other->isPlaying());  // muted sources keep time
}

TEST(Audio, VolumeIsKeptInsideZeroToOne) {
  AudioWorld aw;
  struct Case {
    float set, got;
  } cases[] = {{0.4f, 0.4f}, {1.5f, 1}, {-0.2f, 0}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    aw.src->SetVolume(c.set);
    EXPECT_EQ(aw.src->volume(), c.got) << c.set;
  }
  // A volume counted down past zero stays at zero, as the music fade relies on.
  aw.src->SetVolume(0.01f);
  aw.src->SetVolume(aw.src->volume() - 0.0167f);
  EXPECT_EQ(aw.src->volume(), 0);
}

TEST(Audio, OneShotsOverlapWithoutTouchingTheClip) {
  AudioWorld aw;
  auto music = Clip(2.0f, "music");
  aw.src->clip = music;
  aw.src->SetVolume(0.8f);
  aw.src->PlayOneShot(Clip(0.3f), 0.5f);
  aw.src->PlayOneShot(Clip(0.6f), 1);
  EXPECT_TRUE(aw.src->isPlaying());
  EXPECT_EQ(aw.src->clip, music);
  EXPECT_EQ(aw.src->time(), 0);  // time is the clip's, and the clip is not playing
  std::vector<float> gains;
  for (auto& [id, v] : aw.backend().voices()) gains.push_back(v.gain);
  EXPECT_EQ(gains, (std::vector<float>{0.4f, 0.8f}));
  aw.w.Frames(20);  // 0.333 s: the short one is over
  EXPECT_EQ(aw.backend().voices().size(), 1u);
  EXPECT_TRUE(aw.src->isPlaying());
  aw.src->Stop();
  EXPECT_FALSE(aw.src->isPlaying());
  EXPECT_TRUE(aw.backend().voices().empty());
}

TEST(Audio, SourcesFollowTheirObjectAndClip) {
  AudioWorld aw;
  GameObject* g = GameObject::Create("Radio");
  g->SetActive(false);
  auto* radio = g->AddComponent<AudioSource>();
  radio->clip = Clip(1.0f);
  radio->Play();  // on an inactive object: refused with a warning
  EXPECT_FALSE(radio->isPlaying());
  EXPECT_TRUE(Log::Contains("can not play a disabled audio source"));
  g->SetActive(true);  // playOnAwake
  EXPECT_TRUE(radio->isPlaying());
  aw.w.Frames(6);
  g->SetActive(false);
  EXPECT_FALSE(radio->isPlaying());
  g->SetActive(true);  // starts over
  EXPECT_EQ(radio->time(), 0);
  EXPECT_TRUE(radio->isPlaying());

  radio->clip = Clip(1.0f, "another");  // a new clip stops the old one
  EXPECT_FALSE(radio->isPlaying());
  aw.w.Frames(1);
  EXPECT_FALSE(radio->isPlaying());
  radio->Play();
  EXPECT_TRUE(radio->isPlaying());

  radio->clip = nullptr;
  radio->Play();
  EXPECT_FALSE(radio->isPlaying());
}

TEST(Audio, GeneratedClipsLoadByPath) {
  engine::testing::World w;
  // Two of the game's paths, one with the Cyrillic letter Es in it.
  for (const char* path : {"Saund/Ogg/sx_star", "Saund/Kitchen/Dishes/KraneСlose"}) {
    auto clip = Resources::Load<AudioClip>(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_EQ(clip->name, path);
    EXPECT_GT(clip->length, 0.05f) << path;
    EXPECT_NEAR(clip->length, static_cast<float>(clip->sampleCount()) / clip->frequency, 1e-6);
    EXPECT_FALSE(clip->silent()) << path;
  }
  // Every generated file is a clip the engine reads.
  auto all = Resources::LoadAll<AudioClip>("Saund");
  EXPECT_GE(all.size(), 80u);
  for (auto& c : all) EXPECT_FALSE(c->silent()) << c->name;
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST(Audio, MissingOrDamagedFilesBecomeSilenceWithOneError) {
  engine::testing::World w;
  const std::string root = w.dataDir() + "/res";
  std::filesystem::create_directories(root + "/Saund");
  std::ofstream(root + "/Saund/Broken.wav", std::ios::binary)
      << std::string("RIFF\x04\0\0\0WAVEjunk", 16);  // no format chunk
  std::vector<uint8_t> wav = Clip(0.25f)->ToWav();
  std::ofstream(root + "/Saund/Good.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  Resources::SetRoots({root});

  struct Case {
    const char* path;
    const char* named;  // what the error line names
  } cases[] = {{"Saund/Nowhere", "Saund/Nowhere.wav"}, {"Saund/Broken", "Broken.wav"}};
  for (const Case& c : cases) {
    Log::ClearCaptured();
    auto clip = Resources::Load<AudioClip>(c.path);
    ASSERT_TRUE(clip) << c.path;
    EXPECT_TRUE(clip->silent());
    EXPECT_FLOAT_EQ(clip->length, AudioClip::kSilentLength);
    EXPECT_EQ(Resources::Load<AudioClip>(c.path), clip);  // cached: said once
    EXPECT_EQ(Log::Count(LogLevel::Error), 1) << c.path;
    EXPECT_TRUE(Log::Contains(c.named)) << c.path;
  }
  // It plays like any clip: for its tenth of a second.
  AudioSource* src = GameObject::Create("Voice")->AddComponent<AudioSource>();
  src->clip = Resources::Load<AudioClip>("Saund/Nowhere");
  src->Play();
  w.Frames(5);
  EXPECT_TRUE(src->isPlaying());
  w.Frames(2);
  EXPECT_FALSE(src->isPlaying());

  auto good = Resources::Load<AudioClip>("Saund/Good");
  EXPECT_NEAR(good->length, 0.25f, 1e-4);
  EXPECT_FALSE(good->silent());
}

TEST(Audio, WaveFilesOfOtherShapesAreRead) {
  auto header = [](int format, int channels, int rate, int bits, uint32_t dataBytes) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'});  // a chunk to skip
    put(2, 4);
    put(0, 2);
    b.insert(b.end(), {'f', 'm', 't', ' '});
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    return b;
  };
  struct Case {
    int format, channels, rate, bits;
    uint32_t frames;
  } cases[] = {{1, 2, 44100, 16, 44100},
               {1, 1, 8000, 8, 4000},
               {3, 1, 48000, 32, 12000},
               {1, 1, 22050, 24, 2205}};
  for (const Case& c : cases) {
    uint32_t bytes = c.frames * c.channels * c.bits / 8;
    auto b = header(c.format, c.channels, c.rate, c.bits, bytes);
    b.resize(b.size() + bytes, c.bits == 8 ? 128 : 0);
    auto clip = AudioClip::FromWav("x", b);
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_NEAR(clip->length, static_cast<float>(c.frames) / c.rate, 1e-6) << c.bits;
    EXPECT_TRUE(clip->silent()) << c.bits;  // 8-bit silence is 128
  }
  auto cut = header(1, 1, 10000, 16, 20000);  // says 1 s, holds 0.1 s
  cut.resize(cut.size() + 2000);
  EXPECT_NEAR(AudioClip::FromWav("x", cut)->length, 0.1f, 1e-6);
  EXPECT_THROW(AudioClip::FromWav("x", header(2, 1, 10000, 4, 0)), std::runtime_error);  // ADPCM
  EXPECT_THROW(AudioClip::FromWav("x", {'O', 'g', 'g', 'S'}), std::runtime_error);
}

TEST(Audio, LayoutsSetSourcesWithClipsByName) {
  engine::testing::World w;
  const char* text = R"({"format": "tidyhouse-layout", "name": "Voices", "components": [
      {"type": "AudioSource", "clip": "Saund/Ogg/sx_star", "volume": 3, "loop": true,
       "playOnAwake": false}]})";
  GameObject* g = Loader::BuildLayout(Loader::ParseDocument(text, "voices.json", kLayoutFormat),
                                      "voices.json", nullptr);
  Loader::Activate({g});
  auto* src = g->GetComponent<AudioSource>();
  ASSERT_TRUE(src && src->clip);
  EXPECT_EQ(src->clip, Resources::Load<AudioClip>("Saund/Ogg/sx_star"));
  EXPECT_EQ(src->volume(), 1);
  EXPECT_TRUE(src->loop);
  EXPECT_FALSE(src->isPlaying());
  GameObject* copy = Instantiate(g);
  EXPECT_EQ(copy->GetComponent<AudioSource>()->clip, src->clip);
  EXPECT_EQ(copy->GetComponent<AudioSource>()->volume(), 1);
}

}  // namespace
