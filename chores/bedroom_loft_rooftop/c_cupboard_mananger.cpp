/*
 * Deals garments at random to the display slots, counts placements down to the win and moves the
 * hanger bar in and out. A garment that lands reports through NextProduct, which refills the show;
 * a hung one also calls NextTarget, which decides whether the bar is emptied. l_usedProduct and
 * l_point run in parallel, so a garment's index decides its slot. targetMoving is up while the bar
 * slides and, through HangerBusy, holds back hanger drops.
 */
#include "chores/bedroom_loft_rooftop/c_cupboard_mananger.h"

#include <algorithm>

#include "chores/bedroom_loft_rooftop/c_clothes_mover.h"
#include "chores/bedroom_loft_rooftop/c_clothes_target.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

void C_CupboardMananger::PoseBar(float t) {
  if (!mh_target) return;
  const engine::vec3 l = mh_target->localPosition();
  mh_target->SetLocalPosition({ac_muveTarget.Evaluate(t), l.y, l.z});
}

void C_CupboardMananger::StartGame() {
  // A bar slide left from an earlier play would write the bar's position against the new one.
  StopAllRoutines();
  l_allProduct.clear();
  l_usedProduct.clear();
  l_point.clear();  // a second play would otherwise deal to twice the slots
  for (auto& g : c_clotherMover) {
    if (!g) continue;
    l_allProduct.push_back(g.get());
    g->StartGame();
  }
  for (auto& slot : mh_point) {
    if (l_allProduct.empty()) break;
    const int r = engine::Random::Range(0, static_cast<int>(l_allProduct.size()));
    l_usedProduct.push_back(l_allProduct[r]);
    l_usedProduct.back()->AcrivDishes(slot.get());
    // Taken off the undealt list at once, so the next draw cannot pick it again.
    l_allProduct.erase(l_allProduct.begin() + r);
    l_point.push_back(slot.get());
  }
  _countTarget = 0;
  _countTargetAll = 0;
  _count = static_cast<int>(c_clotherMover.size());
  StartRoutine("IEActivTarget", IEActivTarget());
}

bool C_CupboardMananger::HangerBusy() const {
  if (targetMoving) return true;
  return std::any_of(c_clotherMover.begin(), c_clotherMover.end(),
                     [](const auto& g) { return g && g->Hangs() && g->isMoving; });
}

engine::Routine C_CupboardMananger::IEActivTarget() {
  targetMoving = true;
  float t = 0;
  while (t < 1) {
    t += engine::Time::deltaTime * kBarRate;
    PoseBar(t);
    co_await engine::NextFrame{};
  }
  targetMoving = false;
}

// Acts on the last placement only (1 -> 0): a late report after the end must not end it again.
void C_CupboardMananger::NextProduct(engine::Transform*, C_ClothesMover* product) {
  const int before = _count--;
  if (before == 1) {
    OnDoneLevel();
    StartRoutine("IEWin", IEWin());
    return;
  }
  if (before < 1) return;
  auto it = std::find(l_usedProduct.begin(), l_usedProduct.end(), product);
  // Erasing moves later garments one index down, and they slide over: with A, B, C on show and B
  // placed, C goes to slot 1 and a newly dealt D to slot 2.
  if (it != l_usedProduct.end()) l_usedProduct.erase(it);
  if (!l_allProduct.empty()) {
    const int r = engine::Random::Range(0, static_cast<int>(l_allProduct.size()));
    l_usedProduct.push_back(l_allProduct[r]);
    l_allProduct.erase(l_allProduct.begin() + r);
  }
  // AcrivDishes stops all of a garment's routines, so one in flight is passed over or its flight
  // would be cut off.
  for (size_t i = 0; i < l_usedProduct.size() && i < l_point.size(); ++i)
    if (!l_usedProduct[i]->isMoving) l_usedProduct[i]->AcrivDishes(l_point[i]);
}

void C_CupboardMananger::NextTarget() {
  const int old = _countTarget++;
  ++_countTargetAll;
  // old is the count before this garment, so 1 means the second since the bar was last emptied.
  // The total lets this through at 2 and 4; at 6 the bar stays.
  if (old == 1 && _countTargetAll <= 5) {
    StartRoutine("IEDiactivTarget", IEDiactivTarget());
    _countTarget = 0;
  }
}

engine::Routine C_CupboardMananger::IEDiactivTarget() {
  // The slot indices start over now, while the garments stay on the bar until ClearObj, after it
  // has slid away.
  if (c_clothesTarget) c_clothesTarget->ClearIndex();
  targetMoving = true;
  // t first counts seconds from -0.2 to 0 as a pause, then serves as the curve position from 1
  // down to 0.
  float t = -kClearPause;
  while (t < 0) {
    t += engine::Time::deltaTime;
    co_await engine::NextFrame{};
  }
  t = 1;
  while (t > 0) {
    t = std::max(0.0f, t - engine::Time::deltaTime * kBarRate);
    PoseBar(t);
    co_await engine::NextFrame{};
  }
  if (c_clothesTarget) c_clothesTarget->ClearObj();
  // targetMoving is still true here and falls only when the bar is back, so hanger drops stay
  // refused throughout.
  StartRoutine("IEActivTarget", IEActivTarget());
}

engine::Routine C_CupboardMananger::IEWin() { co_await IELevelDone(c_remuveHauseLevel.get()); }

ENGINE_DERIVED_COMPONENT(C_CupboardMananger, LevelsManagerBase, c_clotherMover, c_clothesTarget,
                         c_remuveHauseLevel, mh_point, mh_target, ac_muveTarget);
