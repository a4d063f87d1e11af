/*
 * Drives a lid that is tapped twice: StartGame arms the first tap, ActivCap the second, and
 * OnMouseDown starts the fold that matches. Both folds go through FoldOver, which squeezes the y
 * scale, swaps the picture while the lid is flat and stretches it back. _activ and _doneWork
 * decide what a tap means, and when a fold ends the chore is told through c_tableLoftMananger.
 */
#include "chores/bedroom_loft_rooftop/c_table_loft_cap.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"

namespace {

// The lid folds flat on the curve (t up at one rate), turns its picture, and unfolds (t back
// down at the other).
engine::Routine FoldOver(float upRate, float downRate, std::function<void()> turn,
                         std::function<void(float)> pose) {
  float t = 0;
  while (t < 1) {
    // The last step can carry t a little past 1, so pose must accept that. At rate 1.5 this half
    // takes about 0.67 s.
    t += upRate * engine::Time::deltaTime;
    pose(t);
    co_await engine::NextFrame{};
  }
  turn();
  // Restarts one step below 1 instead of from the overshoot, so the new picture is first posed
  // already unfolding.
  t = 1 - downRate * engine::Time::deltaTime;
  pose(t);
  co_await engine::NextFrame{};
  while (t > 0) {
    t -= downRate * engine::Time::deltaTime;
    pose(t);
    co_await engine::NextFrame{};
  }
}

}  // namespace

void C_Cap::ShowPicture(int i) {
  // Both pictures must be there even to show the first one; that keeps indices 0 and 1 in range,
  // and on failure the old picture stays.
  if (static_cast<int>(ms_capSprite.size()) < kPictures) {
    engine::Log::Error("C_Cap.ms_capSprite has " + std::to_string(ms_capSprite.size()) +
                       " pictures; it needs " + std::to_string(kPictures) + " (shut, open)");
    return;
  }
  if (mh_capSpriteRenderer) mh_capSpriteRenderer->sprite = ms_capSprite[i];
}

void C_Cap::Fold(float t) { transform()->SetLocalScale({1, ac_moveCap.Evaluate(t), 1}); }

void C_Cap::Arrow() {
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_ActivArrow(mh_arrowParent.get(), 1.2f, 2);
}

void C_Cap::Collider(bool on) {
  if (auto* c = GetComponent<engine::BoxCollider>()) c->enabled = on;
}

void C_Cap::StartGame() {
  ShowPicture(0);
  _activ = true;
  _doneWork = false;
  transform()->SetLocalScale(engine::vec3(1));
  Arrow();
  Collider(true);
}

void C_Cap::ActivCap() {
  Collider(true);
  Arrow();
  _doneWork = true;
}

void C_Cap::OnMouseDown() {
  if (_activ) {
    C_SaundMananger::f_SaundLevelClick(SoundDefine::OpenCap, 1);
    if (C_Arrows::mc_this) C_Arrows::mc_this->f_DiectivArrow();
    // With the collider off, a second tap cannot start another fold while this one runs.
    Collider(false);
    StartRoutine("IEOpen", IEOpen());
  }
  if (_doneWork) {
    C_SaundMananger::f_SaundLevelClick(SoundDefine::CloseCap, 1);
    if (C_Arrows::mc_this) C_Arrows::mc_this->f_DiectivArrow();
    Collider(false);
    StartRoutine("IEClose", IEClose());
  }
}

engine::Routine C_Cap::IEOpen() {
  _activ = false;
  co_await FoldOver(
      kOpenRate, kCloseRate, [this] { ShowPicture(1); }, [this](float t) { Fold(t); });
  if (auto* m = c_tableLoftMananger.get()) m->ActivHand();
}

engine::Routine C_Cap::IEClose() {
  _doneWork = false;
  // The rates are swapped against IEOpen: 0.5 s to flat, then about 0.67 s to shut.
  co_await FoldOver(
      kCloseRate, kOpenRate, [this] { ShowPicture(0); }, [this](float t) { Fold(t); });
  if (auto* m = c_tableLoftMananger.get()) m->DoneGame();
}

ENGINE_COMPONENT(C_Cap, c_tableLoftMananger, mh_arrowParent, mh_capSpriteRenderer, ms_capSprite,
                 ac_moveCap);
