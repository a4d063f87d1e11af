// The dirt of the loft-cleaning chore: the mud patches the broom sweeps (they fade) and the
// spider webs the sponge wipes (they shrink). Each is a tool surface that tells the chore when
// it has just vanished.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/receiver.h"
#include "house/toolkit/tool_surface.h"

// What a patch or a web tells its chore: one more thing gone.
struct ICleaningCount {
  virtual ~ICleaningCount() = default;
  virtual void AddCount() = 0;
};

// A mud patch on the floor (collider tagged "Mud"). Each broom stroke over it fades it by 0.02
// while it is above 0.2; the stroke that finds it at 0.2 or below sweeps it away: its 42nd
// (single precision).
class C_MudCleaning : public engine::Behaviour, public ToolSurface {
 public:
  Receiver<ICleaningCount> c_cleaningMananger;
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  engine::Color _color = engine::Color::white();
  int id = 0;  // 1, 2: the broom's dust pool; else none

  void StartGame();  // opaque white
  bool Clear() { return Apply(kSweep); }

  bool Apply(float amount) override;
  float Progress() const override;
  bool IsClean() const override;
  int PuffKind() const override { return id; }

  static constexpr float kSweep = 0.02f;
  static constexpr float kGone = 0.2f;
};

// A spider web (collider tagged "Spiderweb"). Each sponge stroke shrinks its picture by 0.02
// while it is above 0.2; the stroke that finds it at 0.2 or below wipes it away.
class C_Spiderweb : public engine::Behaviour, public ToolSurface {
 public:
  Receiver<ICleaningCount> c_cleaningMananger;
  engine::Ref<engine::Transform> mh_spiderweb;  // the picture that shrinks
  float _scale = 1;
  float _startScale = 1;

  void StartGame();  // back to its start size
  bool Clear() { return Apply(kWipe); }

  bool Apply(float amount) override;
  float Progress() const override;
  bool IsClean() const override;

  static constexpr float kWipe = 0.02f;
  static constexpr float kGone = 0.2f;
};

// The pulse that shows what is to be cleaned: each part's local scale (s, s, 1), s on the curve
// over t rising at the rate.
engine::Routine PulseParts(std::vector<engine::Transform*> parts,
                           const engine::AnimationCurve& curve, float rate);
