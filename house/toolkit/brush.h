// Brush: the scrub tool of the newer chores (a brush, sponge or cloth). Dragged over the
// scene, every finger step of 0.1 or more probes from behind for a surface tagged "Mud" (a
// `Mud` spot, or any other `ToolSurface`) and wears it by 0.03, wobbling, puffing and rubbing
// while it touches dirt.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/physics/box_collider.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/tool_surface.h"

class Brush : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> rayTf;  // centre of the five-point probe
  engine::Ref<engine::BoxCollider> boxCollider;
  std::string brushName;
  std::vector<engine::Ref<engine::Transform>> rayTfs;  // explicit probe points, when any
  engine::Ref<Dusts> dust1;
  engine::Ref<Dusts> dust2;
  engine::Ref<LevelsManagerBase> levelsManagerBase;
  bool active = false;
  bool isDown = false;
  engine::vec2 mouseDragOldPos{0};
  engine::vec3 startLocalPos{0};  // parked, where the layout puts it
  bool isRotateRunning = false;
  float rotateTimeCnt = 0;

  void Awake() override;
  void ActiveGame();
  void StartGame(LevelsManagerBase* lmb);
  void Return();
  void Hide(std::function<void()> ac);

  void OnMouseDown() override;
  void OnMouseDrag() override;  // the scrub step
  void OnMouseUp() override;
  void Update() override;  // the wobble timer

  // From 2 units behind the probe points along -z, for dirt tagged "Mud".
  RayProbe StrokeProbe() const;
  // The probe alone: the surface tagged "Mud" hit first, or null.
  ToolSurface* Probe(engine::vec3* point = nullptr) const;

 private:
  void Press();
  void StartWobble();
  void StopWobble();
  void StopRubbing();
  engine::Tween wobble_;
  bool rubbing_ = false;  // the rubbing loop is ours to stop
};
