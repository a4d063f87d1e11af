// The rooftop room's hand-held vacuum (the tea corner's floor, the pillows): it slides in along
// a curve, follows the finger, shows its suction flip-book and effect, and every drag frame
// wears down the first dirt spot under its nozzle by one step. Let go, it flies home; once its
// chore has no dirt left it flies home and slides out. C_Tum_AirView is a flip-book shown only
// while a finger drags on it.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/scrub_tool.h"

class C_Tum_Vacuum : public ScrubTool {
 public:
  C_Tum_Vacuum();

  std::vector<engine::Ref<engine::Transform>> mh_rays;  // tried in order
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;  // the suction flip-book
  engine::AnimationCurve ac_startGame;       // local x: in as t rises, out as it falls
  engine::AnimationCurve ac_returnX;         // key 0 rewritten, the last key home
  engine::AnimationCurve ac_returnY;
  engine::Ref<Dusts> dust1;                      // puffs for spots of dustId 1
  engine::Ref<Dusts> dust2;                      // ... of dustId 2
  engine::Ref<engine::ParticleSystem> vaccumPs;  // optional suction effect while held
  bool& _activ = state_.active;
  bool _done = false;  // no dirt left: the next return ends out of view
  float _time = 0;     // flip-book clock, in frames
  bool isDown = false;

  void StartGame();
  void WaiteVacuum();             // the dirt is gone: home and out, held or not
  void WaiteVacuum1(bool force);  // home now, unless held and not forced
  void DoneGame() { _done = true; }

  void OnMouseUp() override;
  void OnDisable() override;

  static constexpr float kSlideRate = 1.2f;
  static constexpr float kReturnRate = 2;
  static constexpr float kDust1Gap = 0.35f;
  static constexpr float kDust2Gap = 0.2f;

  // Its rays from where it is now; a collider tagged as dirt counts only with a Mud on it.
  RayProbe StrokeProbe(std::vector<engine::Transform*>* from = nullptr) override;

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnPressed() override;
  void OnDragFrame() override;
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnReleased() override;

 private:
  void ClearSprite();
  void EffectOff();
  void GoHome();
  engine::Routine IEStartGame();
  engine::Routine IEReturn();
};

class C_Tum_AirView : public engine::Behaviour {
 public:
  float _time = 0;
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
};
