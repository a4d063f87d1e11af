// C_SaundMananger: the one place the game plays audio. Six voices of the game scene, clip
// tables loaded once from "Saund/...", and a static interface every component calls. Every
// call respects the player's sound and music switches; stops always act, and switching sound
// off silences the chore voices at once.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "house/sound_define.h"

class C_SaundMananger : public engine::Behaviour {
 public:
  static engine::Ref<C_SaundMananger> mc_this;

  engine::Ref<engine::AudioSource> mh_bgSaund;             // music (loops)
  engine::Ref<engine::AudioSource> mh_clickSaund;          // UI clicks
  engine::Ref<engine::AudioSource> mh_LevelsSaundClick_0;  // one-shots, first voice
  engine::Ref<engine::AudioSource> mh_LevelsSaundClick_1;  // one-shots, second voice
  engine::Ref<engine::AudioSource> mh_LevelsSaundLong_0;   // the work sound (loops)
  engine::Ref<engine::AudioSource> keepInLevelFromActive;  // a sound that must not be cut

  // Slot i holds the clip of path i; a clip missing from the resources leaves its slot empty.
  std::vector<std::shared_ptr<const engine::AudioClip>> m_bgClip;
  std::vector<std::shared_ptr<const engine::AudioClip>> m_clickClip;
  std::vector<std::shared_ptr<const engine::AudioClip>> m_levelsClickClip;
  std::vector<std::shared_ptr<const engine::AudioClip>> m_levelsLongClip;
  int _idBgSaund = 0;

  static const std::vector<std::string>& BgPaths();           // 4 tracks
  static const std::vector<std::string>& ClickPaths();        // by SoundClickDefine
  static const std::vector<std::string>& LevelsClickPaths();  // by SoundDefine, 65
  static const std::vector<std::string>& LevelsLongPaths();   // by WorkLoop, 13

  void f_Init();  // the level controller's boot call: tables, click wiring, house music

  static void f_SaundLevelClick(int id, float vol);
  static void f_SaundLevelClick(SoundDefine id, float vol) { f_SaundLevelClick(int(id), vol); }
  static void f_ClickSaund(int id);
  static void KeepInLevelFromActive(int id);
  // The same with clip id of the work-sound table (the washing machine's running sound).
  static void KeepLongInLevelFromActive(int id);
  static void KeepLongInLevelFromActive(WorkLoop id) { KeepLongInLevelFromActive(int(id)); }
  static void DisKeepInLevelFromActive();
  // True when this call put the work sound on (the caller then owns stopping it).
  static bool f_SaundLevelLong(int id, float volume);
  static bool f_SaundLevelLong(WorkLoop id, float volume) {
    return f_SaundLevelLong(int(id), volume);
  }
  static void f_SaundLongDone();
  static void f_SaundClickDone();
  static void f_BGSaund(int id);
  static void RestartMusic();
  static void StopMusic();

  void Awake() override;
  void Update() override;  // watches the sound switch
  void OnDestroy() override;

 private:
  engine::Routine IEReloadedSaund();
  void StopChoreVoices();
  bool soundOn_ = true;
};
