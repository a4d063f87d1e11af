#include "chores/bathroom_game_greenhouse/silhouette_item.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

void DonSanItem::SetTarget(C_Target* tg) {
  target = tg;
  collideName = tg ? tg->gameObject()->name : std::string();
}

// A toy takeable from the reset could be placed during its wave's pulse, and the pulse's end
// made it takeable again on its silhouette: it was counted twice. It waits for its wave now.
void DonSanItem::ActiveGame() {
  ItemMove::ActiveGame();
  canDrag = true;
  counted_ = false;
  startPos = transform()->position();
}

void DonSanItem::StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget) {
  ItemMove::StartGame(isMove, doneMove, arrowTarget);
  canDrag = true;
}

void DonSanItem::OnGrab() {
  HideShadow();
  ItemMove::OnGrab();
}

void DonSanItem::OnFollow(engine::vec2 finger) {
  if (canDrag) ItemMove::OnFollow(finger);
}

void DonSanItem::Return() {
  if (target) target->gameObject()->SetActive(true);
  ItemMove::Return();
}

void DonSanItem::OnCompleteReturn() {
  if (shadown) shadown->gameObject()->SetActive(true);
}

void DonSanItem::Used(engine::vec3 posTarget) {
  if (target) target->gameObject()->SetActive(false);
  ItemMove::Used(posTarget);
}

void DonSanItem::OnLanded() {
  if (counted_) return;
  counted_ = true;
  ItemMove::OnLanded();
}

ENGINE_DERIVED_COMPONENT(DonSanItem, ShadowedItem);
