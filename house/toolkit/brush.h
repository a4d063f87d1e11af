// Brush: the scrub tool of the newer chores (a brush, sponge or cloth), on the scrub-tool core.
// Dragged over the scene, every finger step of 0.1 or more (in x or y) probes from behind for
// a surface tagged "Mud" (a `Mud` spot, or any other `ToolSurface`) and wears it by 0.03,
// wobbling, puffing and rubbing while it touches dirt.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/tool_surface.h"

class Brush : public ScrubTool {
 public:
  Brush();

  engine::Ref<engine::Transform> rayTf;  // centre of the five-point probe
  engine::Ref<engine::BoxCollider> boxCollider;
  std::string brushName;
  std::vector<engine::Ref<engine::Transform>> rayTfs;  // explicit probe points, when any
  engine::Ref<Dusts> dust1;
  engine::Ref<Dusts> dust2;
  engine::Ref<LevelsManagerBase> levelsManagerBase;
  bool& active = state_.active;
  bool isDown = false;
  engine::vec2& mouseDragOldPos = state_.lastStep;
  engine::vec3 startLocalPos{0};  // parked, where the layout puts it
  bool& isRotateRunning = state_.wobbling;
  float& rotateTimeCnt = state_.restTimer;

  void Awake() override;
  void ActiveGame();
  void StartGame(LevelsManagerBase* lmb);
  void Return();
  void Hide(std::function<void()> ac);

  // The probe: rayTfs, or the five points around rayTf, 2 units behind, run towards the camera.
  RayProbe StrokeProbe(std::vector<engine::Transform*>* from = nullptr) override;
  // The probe alone: the surface tagged "Mud" hit first, or null.
  ToolSurface* Probe(engine::vec3* point = nullptr);

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnPressed() override;
  void OnDragFrame() override;  // a drag that starts on it presses it first
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnReleased() override;
  std::string PostName() const override { return brushName; }
};
