// The floor chore's pieces: the mud spots and paper scraps on the bedroom floor, and the vacuum
// cleaner that takes them up (on the scrub-tool core).
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/sound_define.h"
#include "house/toolkit/receiver.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/tool_surface.h"

// What a floor item tells its chore: it has vanished.
class IFloorCount {
 public:
  virtual ~IFloorCount() = default;
  virtual void AddCount() = 0;
};

// A mud spot (tag "Mud": fades by 0.05 a hit frame and vanishes at the hit after 0.2) or a
// paper scrap (tag "TrashPaper": pulled toward the nozzle, wobbling, and vanishes once within
// 0.04 of it).
class C_TrashFloor : public engine::Behaviour, public ToolSurface {
 public:
  Receiver<IFloorCount> c_floorMananger;
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  engine::AnimationCurve ac_rotete;  // the paper's wobble: z of the rotation quaternion
  SoundDefine soundDefine = SoundDefine::None;
  engine::Color _color{1, 1, 1, 1};
  float _zRot = 0;  // the paper's wobble clock
  int id = 0;       // a spot's dust: 1 or 2

  void StartGame();
  bool Clear() { return Apply(kWear); }  // a spot, once per hit frame
  bool Clear(engine::vec3 pos);          // a paper, toward the probe at pos

  bool Apply(float amount) override;
  float Progress() const override;
  bool IsClean() const override { return gone_; }
  int PuffKind() const override { return id; }

  static constexpr float kWear = 0.05f;
  static constexpr float kGoneAt = 0.2f;
  static constexpr float kReach = 0.04f;

 private:
  bool Vanish();
  bool gone_ = false;
};

// The vacuum: dragged over the floor, it takes up what its first probe that meets anything
// meets; its suction flip-book runs while it works; the loop plays on every drag frame.
class C_Vacuum : public ScrubTool {
 public:
  C_Vacuum();

  std::vector<engine::Ref<engine::Transform>> mh_rays;    // tried in order
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;  // the suction overlay
  std::vector<engine::SpriteRef> ms_sprite;
  engine::AnimationCurve ac_startGame;  // slide in (t up) and out (t down)
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  engine::Ref<engine::ParticleSystem> dust1;
  engine::Ref<engine::ParticleSystem> dust2;
  bool& _activ = state_.active;
  bool _done = false;  // every item is taken: the next return ends in leaving
  float _time = 0;     // the flip-book clock

  void StartGame();
  void DoneGame() { _done = true; }

  static constexpr float kSlideRate = 1.2f;

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnPressed() override {}  // the vacuum has no press reaction
  void OnDragFrame() override;
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnReleased() override;
  void OnDisable() override;

 private:
  engine::Routine IEStartGame();
  engine::Routine IEReturn();
};
