// The toilet chore (level 22, the bathroom). The brush scrubs the spots off the toilet; then the
// bleach bottle slides in and, carried over the bowl, tips and pours; the flush button is
// tapped; last the empty paper core goes into the bin and a new roll onto the holder.
//   ToiletManager  the chore's steps
//   ToiletWash     the bleach bottle (a scrub tool whose one "dirt" is the area over the bowl)
//   ToiletButton   the flush button
//   ToiletWatter   the bowl, a skeleton whose five animations show it dirty, filling with
//                  bleach, bleached, flushing and clean
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/skeleton.h"
#include "engine/render/sprite_renderer.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/item_move.h"
#include "house/toolkit/scrub_tool.h"
#include "house/toolkit/work_loop_hold.h"

class ToiletWatter : public engine::Behaviour {
 public:
  static constexpr const char* DIRTY_NAME = "1 Dirty";
  static constexpr const char* FILL_NAME = "2 Fill";
  static constexpr const char* BLEACH_NAME = "3 Bleach";
  static constexpr const char* FLUSH_NAME = "4 Flush";
  static constexpr const char* CLEAN_NAME = "5 Clean";

  engine::Ref<engine::SpriteRenderer> nuocTayChaySR;  // the bleach pouring from the bottle
  std::vector<engine::SpriteRef> nuocTayChaySp;       // its frames
  engine::Ref<engine::SkeletonAnimation> anim;        // the bowl, on track 0
  std::function<void()> completeNuocTayAc;
  std::function<void()> completeNuocSachAc;

  void Awake() override;
  void OnDisable() override;  // left mid-pour or mid-flush: its loop stops
  void OnDestroy() override;
  void ActiveGame();                         // dirty, no stream
  void NuocTay(std::function<void()> ac);    // the bleach goes in
  void NuocSach(std::function<void()> ac);   // the flush
  void OnComplete(const std::string& name);  // an animation of the bowl has ended

 private:
  engine::Routine IEStream();
  WorkLoopHold loop_;
  int token_ = 0;
};

class ToiletWash : public ScrubTool {
 public:
  ToiletWash();

  engine::Ref<engine::Transform> targetMoveToTf;             // the pouring place (local)
  engine::Ref<engine::BoxCollider> boxColliderToPushWatter;  // the area over the bowl
  engine::Ref<ToiletWatter> toiletWatter;
  engine::Ref<engine::Transform> bonCau;  // the bowl, squashed while it pours
  bool& active = state_.active;
  bool isDown = false;
  engine::vec2& mouseDragOldPos = state_.lastStep;
  engine::vec3 startLocalPos{0};  // parked
  engine::Ref<engine::BoxCollider> boxCollider;

  void Awake() override;
  void ActiveGame();
  void StartGame();  // slides in to its ready place
  void PushWater();  // over the bowl: tips, rocks and pours
  void Return();     // let go elsewhere: back to the ready place
  void Hide();       // after pouring: back, parked, and the flush button armed

  // Five points around it, 2 behind, run back to the camera; only the bowl's area counts.
  RayProbe StrokeProbe(std::vector<engine::Transform*>* from = nullptr) override;

 protected:
  void ProbePoints(std::vector<engine::Transform*>&) override {}
  void OnPressed() override;
  void OnDragFrame() override { OnPressed(); }
  Stroke OnHit(engine::GameObject* hit, engine::Transform*, engine::vec3) override;
  void OnReleased() override;

 private:
  engine::vec3 bowlScale_{1};  // the bowl at rest
};

class ToiletButton : public engine::Behaviour {
 public:
  engine::Ref<ToiletWatter> toiletWatter;
  engine::Ref<engine::Transform> bonCau;  // the bowl, squashed while it flushes
  bool active = false;

  void Awake() override;
  void ActiveGame() { active = false; }
  void StartGame();
  void OnMouseDown() override;

 private:
  engine::vec3 bowlScale_{1};
};

class ToiletManager : public LevelsManagerBase, public IItemDoneMove, public IMud {
 public:
  static engine::Ref<ToiletManager> instance;

  engine::Ref<engine::Transform> mudsTf;  // each child one dirt spot
  engine::Ref<Brush> toiletBrush;
  engine::Ref<ToiletWash> toiletWash;
  engine::Ref<ToiletButton> toiletButton;
  engine::Ref<ItemMove> loigiay;   // the empty paper core, off the holder
  engine::Ref<ItemMove> cuonGiay;  // the new roll, onto the holder
  engine::Ref<ToiletWatter> toiletWatter;
  int mudCnt = 0;
  int itemCnt = 0;  // 0 no paper yet, 1 the core is out, 2 the roll is out

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void AddMud() override;
  void ItemDoneMove() override;  // the core in the bin brings the roll; the roll on wins
  void StartLoiGiay();
  void StartCuonGiay();
  void StartButton();
  void DoneGame();  // the end-of-level screen alone
};
