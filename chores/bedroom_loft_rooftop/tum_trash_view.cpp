/*
 * Glides the can between its parked place and the view; each call first kills the can's running
 * tweens, so a quick grab and release turns it round from wherever it has got to.
 */
#include "chores/bedroom_loft_rooftop/tum_trash_view.h"

#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

void Tum_TrashView::ActivateMoveTrashcan() {
  if (!trashcan || !moveView) return;
  engine::Transform* can = trashcan->transform();
  engine::Tweens::Kill(can);
  engine::DOMove(can, moveView->position(), kInTime);
  engine::DOLocalRotateQuaternion(can, moveView->localRotation(), kInTime);
}

void Tum_TrashView::DeActivateMoveTrashcan() {
  if (!trashcan) return;
  engine::Transform* can = trashcan->transform();
  engine::Tweens::Kill(can);
  engine::DOLocalMove(can, engine::vec3(0), kOutTime);
  engine::DOLocalRotateQuaternion(can, engine::quat(1, 0, 0, 0), kOutTime);
}

ENGINE_COMPONENT(Tum_TrashView, trashcan, moveView);
