// Mud: a dirt spot that fades a little with each scrub and, once faded, bursts into stars and
// reports to its chore. Mud_local returns to a local place instead of a world one.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/receiver.h"

class Mud : public engine::Behaviour {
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
  bool Used();
};

class Mud_local : public Mud {
 public:
  engine::vec3 localStartPos{0};

  void Awake() override;
  void ActiveGame() override;
  void StartGame(IMud* imud) override;
};
