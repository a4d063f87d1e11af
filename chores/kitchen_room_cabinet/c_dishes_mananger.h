// The dishes chore (level 1, the kitchen), in two phases on one layout. At the sink four dirty
// dishes come one at a time: the sponge soaps each until it carries 20 bubbles, the tap rinses
// it, and the child hands the clean dish to the character's arm. Then the screen fades and the
// rack half shows: a panel of four clean dishes to drag onto the rack, refilled as they go.
#pragma once
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "house/c_level.h"
#include "house/hand_sprites.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/process_bar.h"
#include "house/toolkit/scrub_tool.h"

class C_DishesMananger;
class C_DishesPanel;
class C_WispMover;

// A soap bubble: grows where the sponge touched the dish, pulses, fades under the water.
class C_Buble : public engine::Behaviour {
 public:
  engine::Ref<C_DishesMananger> c_dishesMananger;
  engine::Ref<engine::Transform> mh_buble;  // the picture; its scale animates
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;
  engine::AnimationCurve ac_activBuble;
  engine::AnimationCurve ac_workBuble;
  engine::Color _color{1, 1, 1, 1};
  float startZ = 0;

  void Awake() override;
  void ActivBuble(engine::vec3 pos);
  void ReloadedScale();
  void ClearBuble();
  void StartGame();

 private:
  engine::Routine IEActivBuble();
  engine::Routine IEWorkBuble();
  engine::Routine IEClear();
};

// A dirty dish: slides to the sink, bobs while scrubbed or rinsed, and once clean is dragged
// onto the arm.
class C_Dishes_0 : public engine::Behaviour {
 public:
  engine::Ref<C_DishesMananger> c_dishesMananger;
  engine::Ref<C_WispMover> c_wispMover;
  std::vector<engine::Ref<engine::SpriteRenderer>> mh_mudSpriteRenderer;  // two
  std::vector<engine::SpriteRef> ms_mudSprite_0;
  std::vector<engine::SpriteRef> ms_mudSprite_1;
  engine::AnimationCurve ac_startMove;
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  engine::AnimationCurve ac_usedY;
  engine::Color _color{1, 1, 1, 1};
  bool _clear = false;
  float firstLocalX = 0;
  engine::vec3 localPosOnActiveGame{0};
  bool moveActive = false;
  bool isDown = false;

  void Awake() override;
  void StartGame();
  void ActivGame();
  void Used();
  void MoveOnWash();
  void StopMoveOnLeaveWash();
  bool dirty() const;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

 private:
  engine::Routine IEActivGame();
  engine::Routine IEReturn();
  engine::Routine IEDone();
};

// The tap: a press turns it on and starts the water.
class C_Krane : public engine::Behaviour {
 public:
  engine::Ref<C_DishesMananger> c_dishesMananger;
  engine::AnimationCurve ac_work;  // z of the turn's quaternion over t
  bool _activ = false;

  void ActivKrane();
  void DiactivCrane();
  void OnMouseDown() override;

 private:
  void Turn(float t);
  engine::Routine IEActiv();
  engine::Routine IEDiactiv();
};

// The sink sponge: each step over a dish sticks one more bubble to it, 20 per dish.
class C_WispMover : public ScrubTool {
 public:
  C_WispMover();

  engine::Ref<C_DishesMananger> c_dishesMananger;
  std::vector<engine::Ref<C_Buble>> c_buble;  // at least 20, handed out in order
  std::vector<engine::Ref<engine::Transform>> mh_rays;
  engine::AnimationCurve ac_startPosX;
  engine::AnimationCurve ac_returnPosX;  // in the layout; the way home is a tween
  engine::AnimationCurve ac_returnPosY;
  engine::Ref<ProcessBar> processBar;
  engine::Ref<Dusts> dusts;
  int _bubleCount = 0;
  int _count = 0;
  bool& _activ = state_.active;
  int activeDishCnt = 0;
  engine::vec2& mouseDragPos = state_.lastStep;
  engine::vec3 firstPos{0};
  engine::vec3 startLocalScale{1};
  bool isDishMoving = false;
  bool isDown = false;
  engine::Ref<C_Dishes_0> curDish;
  // the pending delayed hint is the routine "delayShowArrowCo"
  bool& isRotating = state_.wobbling;
  float& timeRorateCnt = state_.restTimer;

  static constexpr int kBubbles = 20;

  void Awake() override;
  void ActivGame();
  void Reloadet();
  void OutScreen();
  void OnMouseUp() override;

 protected:
  void ProbePoints(std::vector<engine::Transform*>& out) override;
  void OnPressed() override;
  void OnDragFrame() override { OnPressed(); }
  Stroke OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3 at) override;
  void OnNoHit(bool anyCollider) override;
  void OnReleased() override;

 private:
  engine::Routine IEActivGame();
  engine::Tween home_;
};

// A clean dish of the rack phase: waits small in a slot, flies onto the rack when dropped on
// its target, else glides back.
class C_Dishes_1 : public DragFlow {
 public:
  engine::Ref<C_DishesPanel> c_dishesPanel;
  engine::Ref<C_Target> c_target;
  engine::Ref<engine::GameObject> mh_parent;
  engine::Ref<engine::Transform> mh_back;  // optional back picture
  engine::AnimationCurve ac_startX;        // the world y of the slide into a slot
  engine::AnimationCurve ac_returnX;
  engine::AnimationCurve ac_returnY;
  engine::Ref<engine::Transform> _usedPos;
  int type = 0;  // 1 bowl, 2 dish, 3 spoon: the landing sound
  bool _activ = false;
  float _zStart = 0;
  std::string nameTarget;
  float startScale = 0.45f;
  engine::AnimationCurve usedX;
  engine::AnimationCurve usedY;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::BoxCollider> boxCollider;
  bool isDown = false;

  void Awake() override;
  void StartGame();
  // Sent to a slot. A dish in the hand, in flight or placed only takes note of the slot.
  void AcrivDishes(engine::Transform* pos);
  RayProbe DropProbe() const override;
  bool placed() const { return placed_; }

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
  engine::Routine IEUsed();
  engine::Routine IEReturn();
  bool placed_ = false;
};

class C_DishesPanel : public engine::Behaviour {
 public:
  engine::Ref<C_DishesMananger> c_dishesMananger;
  std::vector<engine::Ref<C_Dishes_1>> c_dishes;
  std::vector<engine::Ref<engine::Transform>> mh_point;
  engine::Ref<engine::Transform> chanTf;
  std::vector<engine::Ref<C_Dishes_1>> l_allDishes;
  std::vector<engine::Ref<C_Dishes_1>> l_usedDishes;
  std::vector<engine::Ref<engine::Transform>> l_point;
  int _count = 0;
  float _zPosDishes = 0;

  void StartGame();
  void NextDishes(engine::Transform* pos, C_Dishes_1* dishes);
  float ZPos();
};

class C_DishesMananger : public LevelsManagerBase {
 public:
  engine::Ref<C_WispMover> c_wispMover;
  std::vector<engine::Ref<C_Dishes_0>> c_dishes_0;
  std::vector<engine::Ref<C_Buble>> c_buble;
  engine::Ref<C_Krane> c_krane;
  engine::Ref<C_DishesPanel> c_dishesPanel;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_dishesLevel;  // the sink half, the rack half
  engine::Ref<engine::GameObject> mh_particleClear;
  engine::Ref<engine::Transform> mh_arm;
  std::vector<engine::Ref<engine::SpriteRenderer>> mh_waterSpriteRenderer;
  std::vector<engine::SpriteRef> ms_waterSprite_0;
  std::vector<engine::SpriteRef> ms_waterSprite_1;
  engine::AnimationCurve ac_armMuve;
  engine::Ref<HandSprites> handSprites;
  engine::Ref<engine::ParticleSystem> botNuocPs;
  engine::Ref<engine::ParticleSystem> botXaPhongPs;
  engine::Ref<engine::ParticleSystem> lapLanhPs;
  std::vector<engine::Ref<C_Dishes_0>> l_dishes_0;
  int _idDishes_0 = 0;
  int _countDishes_0 = kDishes;
  int _countBuble = 0;
  engine::Ref<engine::Image> blur;
  engine::Ref<C_Dishes_0> curDish;

  static constexpr int kDishes = 4;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void StartGame() override;
  void ActivDishes_0();
  void ActivCrane(C_Dishes_0* dish);
  void ActivWater();
  void ReloadedWater();
  void AddCount();
  void StopWater();
  void ActivArm();
  void DiactivArm();
  void Win();
  float armT() const { return armT_; }
  bool fading() const { return fading_; }

 private:
  void SetArm(float t);
  void RestoreCover();
  engine::Routine IEActivWater();
  engine::Routine IEClear();
  engine::Routine IEActivArm();
  engine::Routine IEDiactivArm();
  engine::Routine IENextLevel();
  engine::Routine IEWin();
  float armT_ = 0;  // where the arm is on its curve
  bool fading_ = false;
  engine::Color coverColor_{1, 1, 1, 1};
  bool watering_ = false;  // this chore put the water loop on
};
