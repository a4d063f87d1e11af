/*
 * Runs a hand-over loop between a hand that moves by tweens and a list of tools still to give.
 * GiveItem takes a tool off the list and sends it up with the hand, the tool becomes playable when
 * the hand arrives, and its ItemDoneMove report either wins the level or lowers the hand, whose
 * arrival calls GiveItem again.
 */
#include "chores/bathroom_game_greenhouse/tools_tidying.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

using engine::vec3;

void Hand::Awake() {
  // The layout's own picture stays when PickedHand yields none.
  if (spriteRenderer)
    if (engine::SpriteRef sp = PickedHand()) spriteRenderer->sprite = sp;
  startLocalPos = transform()->localPosition();
}

void Hand::ActiveGame() {
  engine::Tweens::Kill(transform());
  transform()->SetLocalPosition(startLocalPos);
}

void Hand::MoveUp(engine::Transform* item, std::function<void()> comp) {
  // The item is attached before the tween starts, so it rides up with the hand. Without an item or
  // a hold point the hand still rises and comp still runs.
  if (item && point) {
    item->SetParent(point.get());
    item->SetLocalPosition(vec3(0));
  }
  MoveTo(vec3(0), std::move(comp));
}

void Hand::MoveDown(std::function<void()> comp) { MoveTo(startLocalPos, std::move(comp)); }

void Hand::MoveTo(vec3 local, std::function<void()> comp) {
  // An earlier move is killed first, so two tweens never pull the hand towards different heights.
  engine::Tweens::Kill(transform());
  engine::DOLocalMove(transform(), local, kMoveTime).OnComplete(std::move(comp));
}

ENGINE_DERIVED_COMPONENT(Hand, HandSprites, spriteRenderer, point);

void XepDungCuManager::StartGame() {
  LevelsManagerBase::StartGame();
  itemList.clear();
  for (auto& tool : items)
    if (tool) itemList.push_back(tool);
  for (auto& tool : itemList) tool->ActiveGame();
  if (hand) hand->ActiveGame();
  GiveItem();
}

void XepDungCuManager::GiveItem() {
  if (itemList.empty() || !hand) return;
  const int k = engine::Random::Range(0, static_cast<int>(itemList.size()));
  engine::Ref<ItemMove> tool = itemList[k];
  // The tool leaves the list when handed over, not when placed. With three tools the list holds 2,
  // 1, then 0, so the third report finds it empty and wins.
  itemList.erase(itemList.begin() + k);
  engine::Ref<XepDungCuManager> self = this;
  hand->MoveUp(tool->transform(), [self, tool] {
    if (self && tool) tool->StartGame(self.get(), false);
  });
}

void XepDungCuManager::ItemDoneMove() {
  if (itemList.empty()) {
    DoneGame();
    return;
  }
  if (!hand) return;
  engine::Ref<XepDungCuManager> self = this;
  hand->MoveDown([self] {
    if (self) self->GiveItem();
  });
}

void XepDungCuManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(XepDungCuManager, LevelsManagerBase, hand, items);
