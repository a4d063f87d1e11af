// Tool tidying (level 31, the greenhouse): the character's hand rises from the bottom edge
// holding one garden tool, drawn at random from those not handed over yet; the child drags it
// onto its place on the rack, the hand sinks and comes back with the next. The last tool placed
// wins the chore. The tools are plain drag items (ItemMove) with their own targets.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "house/hand_sprites.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/item_move.h"

// The hand: the picked character's picture (from charHands), raised at local (0, 0, 0) under
// its parent, lowered where the layout puts it.
class Hand : public HandSprites {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::Transform> point;  // where the carried tool is held
  engine::vec3 startLocalPos{0};         // the lowered position, taken when created

  static constexpr float kMoveTime = 0.5f;

  void Awake() override;
  void ActiveGame();  // lowered at once
  // The item onto the hold point, then up; comp when raised.
  void MoveUp(engine::Transform* item, std::function<void()> comp);
  void MoveDown(std::function<void()> comp);

 private:
  void MoveTo(engine::vec3 local, std::function<void()> comp);
};

class XepDungCuManager : public LevelsManagerBase, public IItemDoneMove {
 public:
  engine::Ref<Hand> hand;
  std::vector<engine::Ref<ItemMove>> items;     // every tool
  std::vector<engine::Ref<ItemMove>> itemList;  // not handed over yet

  void StartGame() override;
  void GiveItem();
  void ItemDoneMove() override;
  void DoneGame();
};
