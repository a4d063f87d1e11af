/*
 * Sets a toy at its bag point, then runs one tween that grows, slides and arcs it onto the floor.
 * The toy stays inactive until that tween completes.
 */
#include "chores/bathroom_game_greenhouse/tent_item.h"

#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

using engine::vec3;

void DonLeuItem::ActiveGame() {
  ItemMove::ActiveGame();
  KeepShadow();
  if (startPoint) transform()->SetPosition(startPoint->position());
}

void DonLeuItem::StartGame(bool, IItemDoneMove* doneMove, bool arrowTarget) {
  iDoneMove = doneMove;
  active = false;
  isDown = false;
  arrowOnTarget = arrowTarget;
  if (target) target->StartGame();
  transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
  transform()->SetLocalScale(vec3(0));
  engine::Transform* tf = transform();
  // Both ends are read before the tween moves the toy; a point that is not set falls back to where
  // the toy is now. The rise of 0.1 s and the fall of 0.2 s together fill the 0.3 s slide.
  const vec3 from = startPoint ? startPoint->position() : tf->position();
  const vec3 to = endPoint ? endPoint->position() : tf->position();
  engine::Ref<DonLeuItem> self = this;
  // A hop out of the bag: up above the bag's mouth, then down onto the floor.
  engine::Tweens::Sequence()
      .Append(engine::DOScale(tf, vec3(0.7f, 0.7f, 1), 0.3f))
      .Join(engine::DOMoveX(tf, to.x, 0.3f))
      .Join(engine::Tweens::Sequence()
                .Append(engine::DOMoveY(tf, from.y + 1.5f, 0.1f))
                .Append(engine::DOMoveY(tf, to.y, 0.2f)))
      .SetDelay(0.2f)
      .SetTarget(tf)
      .OnComplete([self] {
        if (!self) return;
        // Taken after landing, so startPos holds the floor point and not the bag.
        self->startPos = self->transform()->position();
        self->active = true;
      });
}

void DonLeuItem::OnGrab() {
  ShrinkShadow();
  ItemMove::OnGrab();
}

ENGINE_DERIVED_COMPONENT(DonLeuItem, ShadowedItem, startPoint, endPoint);
