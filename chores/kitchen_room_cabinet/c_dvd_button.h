// C_DVDButton: the disc player's button of the TV chore. Armed once every disc is on the
// shelf; a tap turns the player on, dips the music and, three seconds later, wins the level.
#pragma once
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

class C_TVMananger;

class C_DVDButton : public engine::Behaviour {
 public:
  engine::Ref<C_TVMananger> c_tvMananger;
  engine::Ref<engine::AudioSource> mh_BGSaund;            // the music voice, taken when made
  std::vector<engine::Ref<engine::GameObject>> mh_light;  // two lights, out at the end
  engine::Ref<engine::GameObject> mh_particle;            // sparkles while the player runs
  engine::Ref<engine::GameObject> mh_arrowParent;         // where the hint arrow stands
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;  // 0 off, 1 on
  engine::Ref<engine::Transform> dauDiaTf;   // the disc player; bounces on the press
  bool _activ = false;
  float bgVolume = 1;

  void Awake() override;
  void StartGame();
  void ActivButton();  // the hint arrow on the button; a press now counts
  void OnMouseDown() override;

  static constexpr float kDipRate = 0.8f;  // volume per second
  static constexpr float kDipFloor = 0.2f;
  static constexpr float kWait = 3;

 private:
  engine::Routine IEDoneGame();
};
