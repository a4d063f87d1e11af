// SelectCharacter: the character-selection scene (build index 1), the first scene of the game
// proper. It applies the progress rules of every start, lets a first-time player pick the
// kitten, the panda or the shiba (or picks for them) and unloads itself once the game scene
// (build index 2) is loaded.
#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/skeleton_graphic.h"
#include "engine/ui/selectable.h"

class SelectCharacter : public engine::Behaviour {
 public:
  static constexpr int kOwnBuildIndex = 1;
  static constexpr int kGameBuildIndex = 2;
  static constexpr float kAutoPickSeconds = 20;

  engine::Ref<engine::SkeletonGraphic> kitten, panda, shiba;
  engine::Ref<engine::Button> kittenBtn, pandaBtn, shibaBtn;
  engine::Ref<engine::AudioSource> bgAudioSource, clickAudioSource;
  bool touched = false;
  std::shared_ptr<const engine::AudioClip> bgAudioClip, clickAudioClip;

  void PlayMusic();
  void PlayClick();
  // The progress rules of an app start (a fresh house, or a finished one reopened).
  static void ApplyStartProgress();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine DecreaseBgSound();
  engine::Routine WaitSceneGameLoaded();
  engine::Routine IEAutoPick();
  void Pick(engine::SkeletonGraphic* slot, const char* id);
  void OnComplete(engine::TrackEntry* entry);
  int tokens_[3] = {0, 0, 0};
};
