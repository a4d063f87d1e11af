/*
 * Moves a fixed set of arrows between an idle parent and the objects they should point at. Placing
 * an arrow puts it under the object and starts an endless bob; parking it stops the bob and sends
 * it back to the idle parent's origin. The first pool to wake is reached through a static
 * reference, which is cleared when that pool is destroyed.
 */
#include "house/toolkit/c_arrows.h"

#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

engine::Ref<C_Arrows> C_Arrows::mc_this;
ENGINE_STATIC_RESET(C_Arrows, { C_Arrows::mc_this.Reset(); });

void C_Arrows::Awake() {
  if (mc_this && mc_this.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  mc_this = this;
  cnt = 0;
}

void C_Arrows::OnDestroy() {
  // A duplicate that is being destroyed must leave the reference to the live pool alone.
  if (mc_this.get() == this) mc_this.Reset();
}

// Bobs 0.2 below y and back, without end.
void C_Arrows::Place(engine::Transform* arrow, engine::GameObject* parrent, float y, float scale) {
  // The bob never ends by itself; left running, it would keep pulling the arrow to the heights of
  // its former place.
  engine::Tweens::Kill(arrow);
  arrow->SetParent(parrent->transform());
  arrow->SetLocalScale({scale, scale, 1});
  arrow->SetLocalPosition({0, y, arrow->localPosition().z});
  engine::DOLocalMoveY(arrow, y - 0.2f, 0.7f).SetLoops(-1, engine::LoopType::Yoyo);
}

void C_Arrows::Park(engine::Transform* arrow) {
  engine::Tweens::Kill(arrow);
  arrow->SetParent(mh_parentStart->transform());
  arrow->SetLocalPosition({0, 0, 0});
}

void C_Arrows::f_ActivArrow(engine::GameObject* parrent, float y, float scale) {
  if (!parrent || mh_arrow.empty() || !mh_arrow[0]) return;
  Place(mh_arrow[0].get(), parrent, y, scale);
}

int C_Arrows::ActiveArrowTh(engine::GameObject* parrent, float y, float scale) {
  if (!parrent || mh_arrow.empty()) return 0;
  // With three arrows, the calls after a reset give 1, 2, 0, 1 and so on; a pool of one keeps
  // giving 0.
  cnt = cnt < static_cast<int>(mh_arrow.size()) - 1 ? cnt + 1 : 0;
  engine::Transform* arrow = mh_arrow[cnt].get();
  if (!arrow) return 0;
  Place(arrow, parrent, y, scale);
  return cnt;
}

void C_Arrows::DeactiveArrow(int id) {
  if (!mh_parentStart || id < 0 || id >= static_cast<int>(mh_arrow.size()) || !mh_arrow[id]) return;
  Park(mh_arrow[id].get());
}

void C_Arrows::f_DiectivArrow() {
  if (!mh_parentStart || mh_arrow.empty()) return;
  cnt = 0;
  for (auto& a : mh_arrow)
    if (a) Park(a.get());
}

ENGINE_COMPONENT(C_Arrows, mh_arrow, mh_parentStart, ac_activ);
