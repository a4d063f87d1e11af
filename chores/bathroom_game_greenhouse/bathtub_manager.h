// BathTubManager: the bathtub chore (level 23, the bathroom). The toys in the bath go to their
// places, every dirt spot on the tub is scrubbed away, the brush is put away, and then the
// child pulls the plug: the water runs out and the level is won.
// BathTubButton: the plug. Dragged 0.1 from its hole it lets the water out, once.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/i_mud.h"
#include "house/toolkit/item_move.h"
#include "house/toolkit/work_loop_hold.h"

class BathTubButton : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteRenderer> watterSpriteRenderer;  // the water; its parent is the tub
  engine::Ref<engine::ParticleSystem> waterPs;               // the water running out
  bool active = false;
  bool isDown = false;
  bool isWaterOut = false;
  engine::vec3 firstLocalPos{0};  // in its hole

  void Awake() override;
  void OnDisable() override;  // leaving mid-outflow: the water loop stops
  void ActiveGame();          // in its hole, the bath full, untouchable
  void StartGame();           // takes the finger, with an arrow on it
  void ThaoNuoc();            // the water runs out (once)
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

  // How far the plug must leave its hole (local x and y) before the water runs out.
  static constexpr float kPull = 0.1f;

 private:
  engine::Routine IEDone();
  WorkLoopHold water_;
};

class BathTubManager : public LevelsManagerBase, public IItemDoneMove, public IMud {
 public:
  static engine::Ref<BathTubManager> instance;

  engine::Ref<engine::Transform> mudsTf;  // each child one dirt spot
  engine::Ref<Brush> brush;
  std::vector<engine::Ref<ItemMove>> items;  // the toys to put away
  engine::Ref<BathTubButton> bathTubButton;
  int mudCnt = 0;   // spots still dirty
  int itemCnt = 0;  // toys still to place

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;  // the last toy starts the scrubbing
  void AddMud() override;        // the last spot puts the brush away and arms the plug
  void DoneGame();               // from the plug, once the bath is empty: the win
};
