// Mud: a dirt spot that fades a little with each scrub and, once faded, bursts into stars and
// reports to its chore. Mud_local returns to a local place instead of a world one.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/receiver.h"
#include "house/toolkit/tool_surface.h"

class Mud : public engine::Behaviour, public ToolSurface {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  int dustId = 0;  // 1 puffs from the brush's dust1, 2 from dust2, else none
  Receiver<IMud> mud;
  engine::Color color;
  engine::vec3 startPos{0};  // world position when made

  void Awake() override;
  virtual void ActiveGame();           // back, opaque, shown
  virtual void StartGame(IMud* imud);  // back, a pulse, the current colour to wear down
  // One scrub: alpha - 0.03; true when that cleared the spot (27 scrubs from opaque).
  bool Used() { return Apply(kScrub); }

  // The surface: alpha falls by the amount; below 0.2 the spot bursts, hides and reports.
  bool Apply(float amount) override;
  float Progress() const override;
  bool IsClean() const override;
  int PuffKind() const override { return dustId; }

  static constexpr float kScrub = 0.03f;
};

class Mud_local : public Mud {
 public:
  engine::vec3 localStartPos{0};

  void Awake() override;
  void ActiveGame() override;
  void StartGame(IMud* imud) override;
};
