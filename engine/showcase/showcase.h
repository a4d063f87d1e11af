// Showcase: the few lines of code the showcase scene (assets/Scenes/showcase.json) needs beyond
// its data. It sets the project's sorting layers, dresses the figure in two skins combined,
// and makes the widgets do something: the button cheers (sparkles, a sound, a happy jump, the
// counter), the toggle mutes the music, the slider sets its volume.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/render/particle_system.h"
#include "engine/render/skeleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {

class Showcase : public Behaviour {
 public:
  std::vector<std::string> sortingLayers;  // back to front ("Default" joins first if absent)
  Ref<SkeletonAnimation> figure;
  std::vector<std::string> figureSkins;  // combined, in order, into kCombinedSkin
  std::string idleAnimation = "Idle";
  std::string cheerAnimation = "Happy";
  Ref<ParticleSystem> sparkles;
  int cheerBurst = 12;
  Ref<AudioSource> cheerSound;
  Ref<AudioSource> music;
  Ref<Toggle> musicToggle;
  Ref<Slider> volumeSlider;
  Ref<Text> cheerLabel;

  static constexpr const char* kCombinedSkin = "showcase-combined";

  int cheers() const { return cheers_; }

  void Awake() override;
  void Start() override;
  void Cheer();  // the button's wired call

 private:
  void ShowCheers();
  int cheers_ = 0;
};

}  // namespace engine
