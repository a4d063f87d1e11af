// SoudList: gives other components the audio source of the background music.
#pragma once
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class SoudList : public engine::Behaviour {
 public:
  static engine::Ref<SoudList> instance;  // the newest one
  engine::Ref<engine::AudioSource> bgSound;

  void Awake() override;
};
