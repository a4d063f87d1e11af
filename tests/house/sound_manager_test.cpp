// The sound manager on the game scene's voices: one-shots alternate between two voices, one
// work loop that a busy voice never restarts, the keep voice, the music cross-fade, the sound
// and music switches (stops always act; switching sound off silences the chore voices), and
// ids outside the tables.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/testing/world.h"
#include "foundation/click_sound.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

using S = C_SaundMananger;

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DevLevel::LoadGameScene());
    m = S::mc_this.get();
    ASSERT_NE(m, nullptr);
  }
  // The clip a voice is sounding, or "" when it is silent.
  static std::string On(const Ref<AudioSource>& v) {
    return v && v->isPlaying() && v->clip ? v->clip->name : "";
  }
  World w;
  S* m = nullptr;
};

TEST_F(Sound, LoadsEveryTableFromItsPaths) {
  EXPECT_EQ(m->m_levelsClickClip.size(), 65u);
  EXPECT_EQ(m->m_levelsLongClip.size(), 13u);
  EXPECT_EQ(m->m_bgClip.size(), 4u);
  EXPECT_EQ(m->m_clickClip.size(), 3u);
  for (auto& c : m->m_levelsClickClip) EXPECT_NE(c, nullptr);
  EXPECT_EQ(m->m_levelsClickClip[int(SoundDefine::KraneСlose)]->name,
            "Saund/Kitchen/Dishes/KraneСlose");
  EXPECT_EQ(m->m_levelsLongClip[12]->name, "Saund/Ogg/sx_watering");
  EXPECT_EQ(On(m->mh_bgSaund), "") << "the fade down comes first, even from silence";
  w.Advance(0.5f);
  EXPECT_EQ(On(m->mh_bgSaund), "Saund/BG/Meny") << "f_Init starts the house music";
}

TEST_F(Sound, OneShotsTakeTheSecondVoiceWhileTheFirstPlays) {
  S::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  EXPECT_EQ(On(m->mh_LevelsSaundClick_0), "Saund/OtherSaund/TakeItems");
  S::f_SaundLevelClick(SoundDefine::ShoeDrop, 0.5f);
  EXPECT_EQ(On(m->mh_LevelsSaundClick_1), "Saund/Room/Shoes/Drop");
  EXPECT_FLOAT_EQ(m->mh_LevelsSaundClick_1->volume(), 0.5f);
  w.Frames(2);
  S::f_SaundLevelClick(SoundDefine::Magic_7, 1);
  EXPECT_EQ(On(m->mh_LevelsSaundClick_0), "Saund/OtherSaund/TakeItems");
  EXPECT_EQ(On(m->mh_LevelsSaundClick_1), "Saund/OtherSaund/Magic_7");
  EXPECT_FLOAT_EQ(m->mh_LevelsSaundClick_1->time(), 0) << "restarted";
  // Once the first voice is free it is used again.
  w.WaitUntil([&] { return !m->mh_LevelsSaundClick_0->isPlaying(); }, 3);
  S::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  EXPECT_EQ(On(m->mh_LevelsSaundClick_0), "Saund/OtherSaund/ReturnItem");
}

TEST_F(Sound, ABusyWorkLoopIsNeitherRestartedNorChanged) {
  EXPECT_TRUE(S::f_SaundLevelLong(2, 1));
  EXPECT_TRUE(m->mh_LevelsSaundLong_0->loop);
  w.Advance(0.5f);
  const float t = m->mh_LevelsSaundLong_0->time();
  EXPECT_GT(t, 0.4f);
  EXPECT_FALSE(S::f_SaundLevelLong(2, 1));
  EXPECT_FALSE(S::f_SaundLevelLong(5, 0.3f));
  EXPECT_EQ(On(m->mh_LevelsSaundLong_0), "Saund/Kitchen/Table/Rub");
  EXPECT_FLOAT_EQ(m->mh_LevelsSaundLong_0->volume(), 1);
  EXPECT_FLOAT_EQ(m->mh_LevelsSaundLong_0->time(), t);
  S::f_SaundLongDone();
  EXPECT_EQ(On(m->mh_LevelsSaundLong_0), "");
  EXPECT_TRUE(S::f_SaundLevelLong(5, 0.3f));
  EXPECT_EQ(On(m->mh_LevelsSaundLong_0), "Saund/Bedroom/Floor/Vacuum");
}

// A chore names its loop; each name must sound the clip of its row of the work table.
TEST_F(Sound, EachWorkLoopNameSoundsItsOwnClip) {
  const std::pair<WorkLoop, const char*> rows[] = {
      {WorkLoop::Soaping, "Saund/Kitchen/Dishes/Soaping"},
      {WorkLoop::Water, "Saund/Kitchen/Dishes/Water"},
      {WorkLoop::Rub, "Saund/Kitchen/Table/Rub"},
      {WorkLoop::WindowRag, "Saund/Room/Window/Reg"},
      {WorkLoop::WindowWash, "Saund/Room/Window/Washing"},
      {WorkLoop::Vacuum, "Saund/Bedroom/Floor/Vacuum"},
      {WorkLoop::ClearDust, "Saund/Loft/Cleaning/ClearDusd"},
      {WorkLoop::ClearFloor, "Saund/Loft/Cleaning/ClearFlor"},
      {WorkLoop::Hammer, "Saund/Loft/Stairs/Hammer"},
      {WorkLoop::Screwdriver, "Saund/Loft/Stairs/Screwdriver"},
      {WorkLoop::Bird, "Saund/OtherSaund/Bird"},
      {WorkLoop::Washing, "Saund/Ogg/sx_washing"},
      {WorkLoop::Watering, "Saund/Ogg/sx_watering"},
  };
  ASSERT_EQ(std::size(rows), S::LevelsLongPaths().size());
  for (auto [loop, path] : rows) {
    EXPECT_TRUE(S::f_SaundLevelLong(loop, 1)) << path;
    EXPECT_EQ(On(m->mh_LevelsSaundLong_0), path);
    S::f_SaundLongDone();
    S::KeepLongInLevelFromActive(loop);
    EXPECT_EQ(On(m->keepInLevelFromActive), path);
    m->keepInLevelFromActive->Stop();
  }
  const auto& names = EnumTable<WorkLoop>();
  ASSERT_EQ(names.values.size(), std::size(rows));
  EXPECT_EQ(*names.ValueOf("Hammer"), 8) << "a layout names a loop by its enum name";
}

TEST_F(Sound, TheKeepVoiceIsNeverCutByAnotherSound) {
  S::KeepInLevelFromActive(int(SoundDefine::Blanket));
  EXPECT_EQ(On(m->keepInLevelFromActive), "Saund/Bedroom/Bed/Blanket");
  w.Frames(3);
  S::KeepInLevelFromActive(int(SoundDefine::Krane));
  EXPECT_EQ(On(m->keepInLevelFromActive), "Saund/Bedroom/Bed/Blanket");
  EXPECT_GT(m->keepInLevelFromActive->time(), 0);
  S::DisKeepInLevelFromActive();
  EXPECT_EQ(On(m->keepInLevelFromActive), "");
  // A clip of the work-sound table on the keep voice, under the same rule.
  S::KeepLongInLevelFromActive(11);
  EXPECT_EQ(On(m->keepInLevelFromActive), "Saund/Ogg/sx_washing");
  S::KeepInLevelFromActive(int(SoundDefine::Blanket));
  EXPECT_EQ(On(m->keepInLevelFromActive), "Saund/Ogg/sx_washing");
}

TEST_F(Sound, WithSoundOffNothingPlays) {
  PlayerData::SetSound(false);
  S::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  EXPECT_FALSE(S::f_SaundLevelLong(1, 1));
  S::KeepInLevelFromActive(int(SoundDefine::Blanket));
  ClickSound::Play(SoundClickDefine::btn_play);
  for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1, &m->mh_LevelsSaundLong_0,
                  &m->keepInLevelFromActive, &m->mh_clickSaund})
    EXPECT_EQ(On(*v), "");
}

// Switching sound off stops the one-shot, loop and keep voices, so a loop started before
// the switch does not play for ever; and the stop calls act whatever the switch says.
TEST_F(Sound, SwitchingSoundOffSilencesTheChoreVoices) {
  w.Advance(1);
  S::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  S::f_SaundLevelClick(SoundDefine::ShoeDrop, 1);
  S::f_SaundLevelLong(1, 1);
  S::KeepInLevelFromActive(int(SoundDefine::Blanket));
  PlayerData::SetSound(false);
  S::f_SaundLongDone();
  EXPECT_EQ(On(m->mh_LevelsSaundLong_0), "") << "a stop acts while sound is off";
  EXPECT_EQ(On(m->keepInLevelFromActive), "Saund/Bedroom/Bed/Blanket");
  w.Frames(1);
  for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1, &m->keepInLevelFromActive})
    EXPECT_EQ(On(*v), "");
  EXPECT_EQ(On(m->mh_bgSaund), "Saund/BG/Meny") << "music has its own switch";

  PlayerData::SetSound(true);
  w.Frames(1);
  S::f_SaundLevelLong(1, 1);
  S::KeepInLevelFromActive(int(SoundDefine::Blanket));
  PlayerData::SetSound(false);
  S::DisKeepInLevelFromActive();
  EXPECT_EQ(On(m->keepInLevelFromActive), "");
  S::f_SaundClickDone();
  EXPECT_EQ(On(m->mh_LevelsSaundClick_0), "");
}

// None (255) and any other id outside a table are ignored; nothing is read out of range and
// what plays goes on.
TEST_F(Sound, IdsOutsideTheTablesAreIgnored) {
  S::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  S::f_SaundLevelLong(2, 1);
  for (int id : {255, 65, -1, 1000}) {
    S::f_SaundLevelClick(id, 1);
    S::KeepInLevelFromActive(id);
    S::f_ClickSaund(id);
  }
  S::f_SaundLevelClick(SoundDefine::None, 1);
  for (int id : {13, -1, 255}) {
    EXPECT_FALSE(S::f_SaundLevelLong(id, 1));
    S::KeepLongInLevelFromActive(id);
  }
  EXPECT_EQ(On(m->mh_LevelsSaundClick_0), "Saund/OtherSaund/TakeItems");
  EXPECT_EQ(On(m->mh_LevelsSaundClick_1), "");
  EXPECT_EQ(On(m->keepInLevelFromActive), "");
  EXPECT_EQ(On(m->mh_clickSaund), "");
  EXPECT_EQ(On(m->mh_LevelsSaundLong_0), "Saund/Kitchen/Table/Rub");
  S::f_SaundLongDone();
  S::f_BGSaund(9);  // no such track: the voice keeps what it has
  w.Advance(2);
  EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception), 0);
}

TEST_F(Sound, ButtonClicksPlayOnTheClickVoice) {
  ClickSound::Play(SoundClickDefine::btn_play);
  EXPECT_EQ(On(m->mh_clickSaund), "Saund/Meny/ButtonPlay");
  S::f_ClickSaund(int(SoundClickDefine::sx_gift));
  EXPECT_EQ(On(m->mh_clickSaund), "Saund/Ogg/sx_gift");
}

// From full volume down to 0.3 (about 0.9 s), the switch, back up to 1 (about 0.8 s).
TEST_F(Sound, MusicCrossFadesToTheTrackAskedFor) {
  w.Advance(3);
  m->mh_bgSaund->SetVolume(1);
  S::f_BGSaund(2);
  EXPECT_EQ(m->_idBgSaund, 2);
  w.Advance(0.85f);
  EXPECT_EQ(On(m->mh_bgSaund), "Saund/BG/Meny");
  EXPECT_LT(m->mh_bgSaund->volume(), 0.35f);
  w.Advance(0.1f);
  EXPECT_EQ(On(m->mh_bgSaund), "Saund/BG/Room");
  w.Advance(0.85f);
  EXPECT_FLOAT_EQ(m->mh_bgSaund->volume(), 1);
}

TEST_F(Sound, WithMusicOffTheTrackIsOnlyRecorded) {
  w.Advance(0.1f);  // the house music is fading in
  S::StopMusic();
  PlayerData::SetMusic(false);
  S::f_BGSaund(3);
  w.Advance(2);
  EXPECT_EQ(m->_idBgSaund, 3);
  EXPECT_EQ(On(m->mh_bgSaund), "");
  PlayerData::SetMusic(true);
  S::RestartMusic();
  w.Advance(2);
  EXPECT_EQ(On(m->mh_bgSaund), "Saund/BG/Cabinet");
  // Off in the middle of a cross-fade: it stays off.
  S::f_BGSaund(1);
  w.Advance(0.3f);
  S::StopMusic();
  PlayerData::SetMusic(false);
  w.Advance(2);
  EXPECT_EQ(On(m->mh_bgSaund), "");
}

TEST(SoundTables, AClipMissingFromTheResourcesLeavesItsSlotEmpty) {
  World w;
  Resources::SetRoots({w.dataDir()});  // no sounds at all
  auto* m = GameObject::Create("Sound")->AddComponent<S>();
  m->mh_LevelsSaundClick_0 = GameObject::Create("V0")->AddComponent<AudioSource>();
  m->f_Init();
  EXPECT_EQ(m->m_levelsClickClip.size(), 65u);
  EXPECT_EQ(m->m_levelsClickClip[6], nullptr);
  S::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  EXPECT_FALSE(m->mh_LevelsSaundClick_0->isPlaying());
  EXPECT_TRUE(Log::Contains("[C_SaundMananger] no clip Saund/OtherSaund/TakeItems"));
}

}  // namespace
