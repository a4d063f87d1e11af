/*
 * Sorts fruits onto free spots and ends the level once each has been handled. A good drop goes
 * through Used, which takes a spot from the manager and flies the fruit there before OnLanded; a
 * miss goes through Return and a fall. Both ends report to ItemDoneMove, so mistakes count towards
 * the finish as well. Meanwhile each touch passes through Interact, which feeds the hint routine
 * its clock and its list of untouched fruits. StartGame fills the spot lists that the drops then
 * use up.
 */
#include "chores/bathroom_game_greenhouse/fruit_sorting.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"

using engine::vec3;

engine::Ref<HaiQuaManager> HaiQuaManager::instance;

// Every touch of an active fruit restarts the idle clock and strikes it off the hint list.
void HaiQuaItem::Touched() {
  HaiQuaManager* m = HaiQuaManager::instance.get();
  if (active && m) m->Interact(this);
}

void HaiQuaItem::OnTouchPress() {
  Touched();
  ItemMove::OnTouchPress();
}

void HaiQuaItem::OnTouchDrag() {
  Touched();
  ItemMove::OnTouchDrag();
}

void HaiQuaItem::OnTouchRelease() {
  // Touched comes before the base call because it tests active, which handling the release can
  // change: a drop that reaches Used or Return clears it.
  Touched();
  ItemMove::OnTouchRelease();
}

// The position passed in is ignored; the spot is drawn from the list for this fruit's quaType.
void HaiQuaItem::Used(vec3) {
  HaiQuaManager* m = HaiQuaManager::instance.get();
  // A list without a free spot (a layout short of spots) lets the fruit fall instead.
  if (!m || !m->HasPosItem(quaType)) {
    Return();
    return;
  }
  const vec3 p = m->GetPosItem(quaType);
  transform()->SetRotation(engine::quat(1, 0, 0, 0));
  active = false;
  engine::Transform* tf = transform();
  engine::Ref<HaiQuaItem> self = this;
  // Two vertical moves of 0.3 s run beside one sideways move of 0.6 s, which makes an arc. For a
  // spot at (2, -1) the fruit climbs or sinks to y 0, takes the spot's depth there, and comes down
  // to -1 as x reaches 2. The second vertical move is outside the sequence, so the durations must
  // keep adding up or Landed would not match the end of the descent.
  engine::Tween rise = engine::DOMoveY(tf, p.y + 1, 0.3f).OnComplete([self, p] {
    if (!self) return;
    engine::Transform* t = self->transform();
    t->SetPosition(vec3(t->position().x, t->position().y, p.z));
    engine::DOMoveY(t, p.y, 0.3f);
  });
  engine::Tweens::Sequence()
      .Append(engine::DOMoveX(tf, p.x, 0.6f))
      .Join(rise)
      .SetTarget(tf)
      .OnComplete([self] {
        if (self) self->Landed();
      });
}

void HaiQuaItem::OnLanded() {
  C_Particle::f_ActivParticle(transform()->position(), 0, soundDefine == SoundDefine::None);
  if (soundDefine != SoundDefine::None) C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  if (boxCollider) boxCollider->enabled = false;
  OnCompleteUsed();
  // Reported last, since for the final fruit this call ends the level.
  if (IItemDoneMove* r = iDoneMove.get()) r->ItemDoneMove();
}

void HaiQuaItem::Return() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::WrongItem, 1);
  // From here Touched ignores the fruit, so a falling one no longer restarts the idle clock.
  active = false;
  transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
  if (scaleOnDown != 0) transform()->SetLocalScale(firstScale);
  engine::Camera* cam = engine::Camera::main();
  // Half the view's height below world y 0: an orthographic size of 5 gives -5, which is also the
  // value used without a camera.
  const float bottom = -(cam ? cam->orthographicSize : 5.0f);
  const vec3 p = transform()->position();
  engine::Ref<HaiQuaItem> self = this;
  engine::DOMove(transform(), vec3(p.x, bottom, p.z), 0.5f).OnComplete([self] {
    if (!self) return;
    if (IItemDoneMove* r = self->iDoneMove.get()) r->ItemDoneMove();
  });
}

double HaiQuaManager::Now() { return engine::Time::time; }

void HaiQuaManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// Returns a reference so that the erase in GetPosItem shortens the manager's own list. FailRight
// leaves the switch and shares the final return.
std::vector<vec3>& HaiQuaManager::List(QuaType quaType) {
  switch (quaType) {
    case QuaType::OkLeft:
      return okPosItemsLeft;
    case QuaType::OkfRight:
      return okPosItemsRight;
    case QuaType::FailLeft:
      return failPosItemsLeft;
    case QuaType::FailRight:
      break;
  }
  return failPosItemRight;
}

void HaiQuaManager::StartGame() {
  LevelsManagerBase::StartGame();
  instance = this;
  itemCnt = static_cast<int>(items.size());
  itemList = items;
  // Positions are copied afresh each round, which gives back the spots used up in the last one.
  auto fill = [](std::vector<vec3>& out, const std::vector<engine::Ref<engine::Transform>>& in) {
    out.clear();
    for (auto& t : in)
      if (t) out.push_back(t->position());
  };
  fill(okPosItemsLeft, okTargetItemsLeft);
  fill(okPosItemsRight, okTargetItemsRight);
  fill(failPosItemsLeft, failTargetItemsLeft);
  fill(failPosItemRight, failTargetItemsRight);
  for (auto& f : items) {
    if (!f) continue;
    f->ActiveGame();
    f->StartGame(true, this, true);
  }
  CheckInteract();
}

void HaiQuaManager::ItemDoneMove() {
  if (itemCnt-- == 1) DoneGame();
}

void HaiQuaManager::Interact(HaiQuaItem* haiQuaItem) {
  lastInteractItemDt = Now();
  // Later touches of the same fruit find nothing to remove and only renew the clock.
  itemList.erase(
      std::remove_if(itemList.begin(), itemList.end(),
                     [&](const engine::Ref<HaiQuaItem>& f) { return f.get() == haiQuaItem; }),
      itemList.end());
}

bool HaiQuaManager::HasPosItem(QuaType quaType) { return !List(quaType).empty(); }

// The list must not be empty, so callers ask HasPosItem first. The spot is removed as it is handed
// out, and no two fruits get the same entry.
vec3 HaiQuaManager::GetPosItem(QuaType quaType) {
  std::vector<vec3>& l = List(quaType);
  const int i = engine::Random::Range(0, static_cast<int>(l.size()));
  const vec3 p = l[i];
  l.erase(l.begin() + i);
  return p;
}

void HaiQuaManager::CheckInteract() {
  // Any earlier routine is stopped first, so a restart does not leave two of them showing hints.
  StopRoutine("IEHint");
  StartRoutine("IEHint", IEHint());
}

void HaiQuaManager::HintArrow() {
  // Callers make sure that itemList is not empty before this draw.
  HaiQuaItem* f = itemList[engine::Random::Range(0, static_cast<int>(itemList.size()))].get();
  if (auto* arrows = C_Arrows::mc_this.get(); arrows && f)
    arrows->f_ActivArrow(f->gameObject(), 1, 1.5f);
}

engine::Routine HaiQuaManager::IEHint() {
  // Sets the last touch a day back, so the 5 s test passes at once and the opening hint appears
  // without a wait.
  lastInteractItemDt = Now() - 24 * 60 * 60;
  if (Now() - lastInteractItemDt >= 5 && !itemList.empty()) HintArrow();
  double shown = lastInteractItemDt;
  while (!isDoneGame) {
    co_await engine::NextFrame{};
    // One hint for each pause: after a touch at 12 s the arrow comes at 17 s and shown becomes 12,
    // so nothing more appears until another touch changes the clock.
    if (lastInteractItemDt != shown && Now() - lastInteractItemDt >= 5 && !itemList.empty()) {
      HintArrow();
      shown = lastInteractItemDt;
    }
  }
}

void HaiQuaManager::DoneGame() {
  // Ends the loop in IEHint at its next check.
  isDoneGame = true;
  WinLevel(nullptr);
}

ENGINE_DERIVED_COMPONENT(HaiQuaItem, ItemMove, quaType);
ENGINE_DERIVED_COMPONENT(HaiQuaManager, LevelsManagerBase, items, okTargetItemsLeft,
                         okTargetItemsRight, failTargetItemsLeft, failTargetItemsRight);
