/*
 * Holds what the player presses and fills: the tool buttons, the empty steps and the marks. Steps
 * and marks share a cycle: Diactiv clears them, Activ shows them pulsing with the collider on, and
 * Used fills them and turns the collider off. A filled mark has a second round: it joins the
 * hammer's or the screwdriver's list, ActivBolt turns its collider on again, and UsedBolt works it
 * blow by blow or frame by frame until done_. The pulses read their alpha back from _color, so
 * they go on from whatever Tint last set.
 */
#include "chores/bedroom_loft_rooftop/stairs_pieces.h"

#include "chores/bedroom_loft_rooftop/stairs_hammer_screwdriver.h"
#include "chores/bedroom_loft_rooftop/stairs_mananger.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"

using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);
}

// Ends the tween already running on t first, so quick repeated pulses do not pile up on one scale.
void StairsPulse(engine::Transform* t, float x, float y) {
  if (!t) return;
  engine::Tweens::Kill(t, true);
  GameUtil::DoScale(t, x, y, 0.2f, 2);
}

// Climbs levels parents and gives null when the chain ends early; with levels 0 it gives t itself.
engine::Transform* StairsUp(engine::Transform* t, int levels) {
  for (int i = 0; t && i < levels; ++i) t = t->parent();
  return t;
}

// ---- the tool buttons

void C_InstrumentSelection::DiactivSelection() {
  // The fade has to stop here, or its next frame would raise the alpha above the resting 0.5
  // again.
  _activ = false;
  StopRoutine("IEActiv");
  _color = {1, 1, 1, 0.5f};
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
}

// The button takes presses from this moment, while the fade and the scale curve are still running.
void C_InstrumentSelection::ActivSelection() {
  _activ = true;
  StartRoutine("IEActiv", IEActiv());
  StartRoutine("IEScale", IEScale());
}

void C_InstrumentSelection::OnMouseDown() {
  if (_activ && c_stairsMananger) c_stairsMananger->ChoiseInstrument(_idInstrument, transform());
}

// From 0.5 to full at one per second, so half a second.
engine::Routine C_InstrumentSelection::IEActiv() {
  _color.a = 0.5f;
  while (_color.a < 1) {
    _color.a += engine::Time::deltaTime;
    if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
    co_await engine::NextFrame{};
  }
}

engine::Routine C_InstrumentSelection::IEScale() {
  for (float t = 0; t < 1; t += engine::Time::deltaTime) {
    const float s = ac_scale.Evaluate(t);
    transform()->SetLocalScale({s, s, 1});
    co_await engine::NextFrame{};
  }
}

// ---- the steps

void C_StepTarget::Awake() { box_ = GetComponent<engine::BoxCollider>(); }

void C_StepTarget::Tint(float a) {
  _color = {1, 1, 1, a};
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
}

void C_StepTarget::Show(const engine::SpriteRef* sprite) {
  if (mh_spriteRenderer) mh_spriteRenderer->sprite = sprite ? *sprite : nullptr;
}

void C_StepTarget::Activ() {
  StopRoutine("IEActiv");
  if (box_) box_->enabled = true;
  Tint(1);
  Show(StairsAt(ms_sprite, 0, this, "ms_sprite"));
  Reloaded();
}

// Back to the empty state: no picture, no collider for a plank to meet, and not laid.
void C_StepTarget::Diactiv() {
  if (box_) box_->enabled = false;
  Show(nullptr);
  StopRoutine("IEActiv");
  laid_ = false;
}

// With the collider off, the probe of a later plank passes over this step.
void C_StepTarget::Used() {
  Tint(1);
  Show(StairsAt(ms_sprite, 1, this, "ms_sprite"));
  if (box_) box_->enabled = false;
  StopRoutine("IEActiv");
  laid_ = true;
}

void C_StepTarget::Reloaded() { StartRoutine("IEActiv", IEActiv()); }

// Down to 0.2, up to 0.6, and again.
engine::Routine C_StepTarget::IEActiv() {
  // After Activ the alpha starts at 1, so the first fall takes 0.8 s; from then on each way takes
  // 0.4 s.
  for (;;) {
    while (_color.a > 0.2f) {
      Tint(_color.a - engine::Time::deltaTime);
      co_await engine::NextFrame{};
    }
    while (_color.a < 0.6f) {
      Tint(_color.a + engine::Time::deltaTime);
      co_await engine::NextFrame{};
    }
  }
}

// ---- the marks

void C_MarkTarget::Awake() { mb_collider = GetComponent<engine::BoxCollider>(); }

void C_MarkTarget::Tint(float a) {
  _color = {1, 1, 1, a};
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
}

void C_MarkTarget::Show(const engine::SpriteRef& sprite) {
  if (mh_spriteRenderer) mh_spriteRenderer->sprite = sprite;
}

void C_MarkTarget::Box(bool on) {
  if (mb_collider) mb_collider->enabled = on;
}

void C_MarkTarget::ShowArrows(bool on) {
  if (mh_arrows) mh_arrows->SetActive(on);
}

// Resets a mark for a new play. The collider is fetched again, so this works even before Awake has
// run. With _idBolt at -1 the mark is neither nail nor screw, and UsedBolt leaves it alone.
void C_MarkTarget::Diactiv() {
  ShowArrows(false);
  if (mh_arrows) mh_arrows->transform()->SetLocalScale({2, 2, 1});
  mb_collider = GetComponent<engine::BoxCollider>();
  Box(false);
  Show(nullptr);
  StopRoutine("IEActiv");
  _idBolt = -1;
  blows_.Reset();
  done_ = false;
}

// Undoes what an earlier play left on mh_bolt: the shrinking of the blows and the turning of the
// screw.
void C_MarkTarget::Activ() {
  if (mh_bolt) {
    mh_bolt->SetLocalScale({8, 8, 1});
    mh_bolt->SetLocalRotation(kIdentity);
  }
  Box(true);
  Tint(1);
  Show(ms_sprite);
  Reloaded();
}

void C_MarkTarget::Reloaded() { StartRoutine("IEActiv", IEActiv()); }

// Falls to 0.4 and climbs back to 1, 0.6 s each way.
engine::Routine C_MarkTarget::IEActiv() {
  for (;;) {
    while (_color.a > 0.4f) {
      Tint(_color.a - engine::Time::deltaTime);
      co_await engine::NextFrame{};
    }
    while (_color.a < 1) {
      Tint(_color.a + engine::Time::deltaTime);
      co_await engine::NextFrame{};
    }
  }
}

// Fills the mark with a nail (idBolt 0) or a screw (1) and queues it with the tool that finishes
// it. Scale 1 is where UsedBolt starts shrinking from, and the sprite is kept because ActivBolt
// shows it again.
void C_MarkTarget::Used(engine::SpriteRef spriteUsed, int idBolt) {
  if (mh_bolt) mh_bolt->SetLocalScale({1, 1, 1});
  _usedSprite = std::move(spriteUsed);
  _idBolt = idBolt;
  Tint(1);
  Show(_usedSprite);
  Box(false);
  if (idBolt == 0 && c_hammer) c_hammer->AddMark(this);
  if (idBolt == 1) {
    if (mh_arrows) mh_arrows->transform()->SetLocalScale({6, 6, 1});
    if (c_screwdriver) c_screwdriver->AddMark(this);
  }
  StopRoutine("IEActiv");
}

void C_MarkTarget::ActivBolt() {
  Box(true);
  Tint(1);
  Show(_usedSprite);
}

void C_MarkTarget::DiactivBolt() {
  ShowArrows(false);
  Box(false);
  Tint(1);
}

void C_MarkTarget::ActiveArrow() {
  if (C_Arrows::mc_this) arrowId = C_Arrows::mc_this->ActiveArrowTh(gameObject(), 1, 1);
}

void C_MarkTarget::DeactiveArrow() {
  if (C_Arrows::mc_this) C_Arrows::mc_this->DeactiveArrow(arrowId);
}

// One blow on a nail, or one frame of turning on a screw. It returns true only for the blow that
// drives the nail home; a screw gives false even when it finishes, so its end is told through
// RemuveMark.
bool C_MarkTarget::UsedBolt() {
  if (done_ || !mh_bolt) return false;
  const float dt = engine::Time::deltaTime;
  vec3 s = mh_bolt->localScale();
  if (_idBolt == 0) {
    // The head shrinks a tenth a blow; the blow after it is at most 0.6 drives it. Counted,
    // the float steps 0.9, 0.8, 0.7, 0.6- put that at the fifth.
    if (!blows_.Tap()) {
      mh_bolt->SetLocalScale({s.x - kStrike, s.y - kStrike, 1});
      return false;
    }
    // Set before the hammer is called, so any further UsedBolt on this mark returns at once.
    done_ = true;
    if (c_hammer) c_hammer->f_DoneWork();
    StopRoutine("IEActiv");
    Tint(1);
    if (c_hammer) c_hammer->RemuveMark(this);
    Box(false);
    C_Particle::f_ActivParticle(transform()->position(), -0.1f, true);
    DeactiveArrow();
    return true;
  }
  if (_idBolt != 1) return false;
  // Each step is scaled by dt, so a screw needs the same rubbing time at any frame rate: (1 -
  // kScrewTight) / kTurnShrink seconds from scale 1. The arrows turn and shrink along with it.
  if (s.x > kScrewTight) {
    ShowArrows(true);
    mh_bolt->Rotate(vec3(0, 0, kTurnRate * dt));
    mh_bolt->SetLocalScale({s.x - kTurnShrink * dt, s.y - kTurnShrink * dt, 1});
    if (mh_arrows) {
      engine::Transform* a = mh_arrows->transform();
      a->Rotate(vec3(0, 0, kArrowTurn * dt));
      const vec3 as = a->localScale();
      a->SetLocalScale({as.x - kArrowShrink * dt, as.y - kArrowShrink * dt, 1});
    }
    return false;
  }
  // Reached on the call after the one that brought the scale down to kScrewTight or below.
  engine::Log::Info("arrowId:" + std::to_string(arrowId));
  done_ = true;
  StopRoutine("IEActiv");
  Tint(1);
  ShowArrows(false);
  if (c_screwdriver) c_screwdriver->RemuveMark(this);
  Box(false);
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, true);
  return false;
}

ENGINE_COMPONENT(C_InstrumentSelection, c_stairsMananger, mh_spriteRenderer, ac_scale,
                 _idInstrument);
ENGINE_COMPONENT(C_StepTarget, mh_spriteRenderer, ms_sprite);
ENGINE_COMPONENT(C_MarkTarget, c_hammer, c_screwdriver, mh_arrows, mh_bolt, mh_spriteRenderer,
                 ms_sprite);
