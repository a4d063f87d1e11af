// The kitchen-table chore's pieces: the tableware that goes onto the salver (drag-to-target
// movers), the stains on the table, and the rag that wipes them (on the scrub-tool core).
#pragma once
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/sound_define.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/receiver.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/tool_surface.h"

// What the table's pieces and stains tell their chore: one more step done (a piece landed or
// a stain cleared); the id is passed along and not used.
class ITableKithenCount {
 public:
  virtual ~ITableKithenCount() = default;
  virtual void AddCount(int id) = 0;
};

class C_Dishes_3 : public DragFlow {
 public:
  Receiver<ITableKithenCount> c_tableKithenMananger;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::GameObject> mh_parent;  // where it goes once landed
  engine::AnimationCurve ac_scaleStart;
  engine::AnimationCurve ac_returnX;  // world x and y of the way back; rewritten
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve usedX;                 // two keys, rewritten before each flight
  engine::AnimationCurve usedY;                 // three keys: start, apex, goal
  SoundDefine soundDefine = SoundDefine::None;  // the drop's one-shot
  int _id = 0;
  std::string _name;  // the collider that accepts it
  engine::vec3 _startPos{0};
  bool _activ = false;
  bool isDown = false;
  engine::vec3 firstScale{1};
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::BoxCollider> boxCollider;

  void Awake() override;
  void StartGame(engine::GameObject* parent);
  RayProbe DropProbe() const override;

  static constexpr float kIntroRate = 0.8f;
  static constexpr float kFlightRate = 5;
  static constexpr float kReturnRate = 2;
  static constexpr float kHeldZ = -2;

 protected:
  bool& TakesTouches() override { return _activ; }
  bool& Held() override { return isDown; }
  void OnGrab() override;
  void OnFollow(engine::vec2 finger) override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
  void OnMiss() override;
  void OnLanded() override;

 private:
  engine::Routine IEActiv();
  engine::Routine IEUsed(engine::vec3 goal);
  engine::Routine IEReturn();
};

// A stain on the table; the rag's surface. Sixteen wipes of 0.05 clear it (single precision).
class C_MudKithen : public engine::Behaviour, public ToolSurface {
 public:
  Receiver<ITableKithenCount> c_tableKithenMananger;
  engine::Ref<engine::SpriteRenderer> mh_SpriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;
  engine::Color _color{1, 1, 1, 1};
  int _id = 0;  // 1, 2 or 3: the rag's puff pool
  bool renewSprite = false;
  float timeCnt = 0;

  void StartGame();
  bool Used(int& id) {
    id = _id;
    return Apply(kWipe);
  }

  bool Apply(float amount) override;
  float Progress() const override { return FadeProgress(_color.a, 0.2f); }
  bool IsClean() const override { return _color.a < 0.2f; }
  int PuffKind() const override { return _id; }

  static constexpr float kWipe = 0.05f;
};

class C_RegKithen : public ScrubTool {
 public:
  C_RegKithen();

  engine::Ref<engine::Behaviour> c_arrows;              // in the layout; not used
  std::vector<engine::Ref<engine::Transform>> mh_rays;  // tried in order
  engine::AnimationCurve ac_startMove;                  // local x of the slide in
  engine::AnimationCurve ac_returnX;                    // two keys each, both rewritten
  engine::AnimationCurve ac_returnY;
  engine::Ref<Dusts> dust1;
  engine::Ref<Dusts> dust2;
  engine::Ref<Dusts> dust_water;
  engine::vec3 firstPos{0};
  bool& _activ = state_.active;
  engine::vec2& mouseDragOldPos = state_.lastStep;
  engine::quat& localRotateOnActiveGame = state_.restRotation;
  float& rotateTimeCnt = state_.restTimer;
  bool& isRotating = state_.wobbling;

  void Awake() override;
  void StartGame();
  void ActivGame();
  void DiactivGame();

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnPressed() override {}  // a press alone does nothing
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnReleased() override;

 private:
  engine::Routine IEActiv();
  engine::Routine IEReturn();
  engine::Routine IEDiactiv();
};
