/*
 * Runs a tool that follows the finger, probes for tagged objects and passes what it meets to
 * OnHit. While the tool is active each drag frame moves it, and once the finger has gone far
 * enough the rays of StrokeProbe are cast and Work starts the wobble and refills the rest timer.
 * Update ends the wobble when that timer runs out; release and disabling end wobble and loop at
 * once. The routines near the end play the return and exit moves, and ReturnOrLeave makes the tool
 * active again unless it is leaving.
 */
#include "house/toolkit/scrub_tool.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/mover_kit.h"

using engine::vec2;
using engine::vec3;

void ScrubTool::OnPressed() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_DiectivArrow();
}

void ScrubTool::PressStep() {
  if (!state_.active || state_.held) return;
  state_.held = true;
  if (settings_.catchOnReturn) StopRoutine(kReturn);
  OnPressed();
}

void ScrubTool::OnMouseDown() { PressStep(); }

bool ScrubTool::Tagged(const engine::GameObject* g) const {
  if (!g) return false;
  if (g->CompareTag(settings_.tag)) return true;
  for (const auto& t : settings_.moreTags)
    if (g->CompareTag(t)) return true;
  return false;
}

void ScrubTool::Work(engine::GameObject* hit, engine::Transform* probe, vec3 at) {
  const Stroke s = OnHit(hit, probe, at);
  if (s == Stroke::Ignored) return;
  // A result other than Ignored refills the rest timer, but only Worked can start the wobble, and
  // not while one is running.
  if (s == Stroke::Worked && !state_.wobbling) StartWobble();
  state_.restTimer = settings_.restTime;
}

void ScrubTool::OnMouseDrag() {
  if (!state_.active) return;
  if (settings_.pressEachHold) PressStep();
  OnDragFrame();
  const vec2 touch = MoverKit::PointerWorld();
  const vec3 p = transform()->position();
  transform()->SetPosition({touch.x, touch.y, settings_.fixedZ ? settings_.followZ : p.z});
  // Measured from the last accepted step, not the last frame, so small moves add up until they
  // pass the gate.
  const vec2 d = touch - state_.lastStep;
  const float m = settings_.minStep;
  // For a minStep of 0.1, a move of (0.08, 0.08) is about 0.113 long and passes the Distance gate,
  // while the other gate, which wants 0.1 on at least one axis, drops it.
  if (settings_.gate == Gate::Distance ? glm::length(d) < m
                                       : std::abs(d.x) < m && std::abs(d.y) < m)
    return;
  state_.lastStep = touch;

  std::vector<engine::Transform*> from;
  RayProbe probe = StrokeProbe(&from);
  // Kept aside because match is replaced below by one that also notes whether something was met,
  // which OnNoHit is told.
  const MoverKit::Match tagged = probe.match;
  bool any = false;
  probe.match = [&any](const engine::RaycastHit&) {
    any = true;  // some collider was met, tagged or not
    return true;
  };
  if (settings_.cast == Cast::Every) {
    bool worked = false;
    for (size_t i = 0; i < probe.origins.size(); ++i) {
      // A copy with one origin per ray, so an early hit does not end the search and one step can
      // work several objects.
      RayProbe one = probe;
      one.origins = {probe.origins[i]};
      engine::RaycastHit hit;
      if (one.Cast(&hit) < 0 || !tagged(hit)) continue;
      worked = true;
      Work(hit.gameObject, from[i], probe.origins[i]);
    }
    if (!worked) OnNoHit(any);
    return;
  }
  // Here untagged colliders are refused, so Cast goes on to the next origin; the match set above
  // would stop at the first collider of whatever kind.
  if (settings_.cast == Cast::FirstTagged)
    probe.match = [&any, tagged](const engine::RaycastHit& h) {
      any = true;
      return tagged(h);
    };
  engine::RaycastHit hit;
  const int i = probe.Cast(&hit);
  if (i < 0 || !tagged(hit)) {  // FirstAny: the first collider met is the step's answer
    OnNoHit(any);
    return;
  }
  Work(hit.gameObject, from[size_t(i)], probe.origins[size_t(i)]);
}

RayProbe ScrubTool::StrokeProbe(std::vector<engine::Transform*>* from) {
  std::vector<engine::Transform*> points;
  ProbePoints(points);
  RayProbe p;
  for (auto* t : points) {
    // Skipped in both lists, so from[i] stays the point that origins[i] came from.
    if (!t) continue;
    p.origins.push_back(t->position());
    if (from) from->push_back(t);
  }
  p.direction =
      settings_.probe == Probe::Forward ? transform()->forward() : -transform()->forward();
  p.match = [this](const engine::RaycastHit& h) { return Tagged(h.gameObject); };
  return p;
}

void ScrubTool::OnMouseUp() {
  state_.held = false;
  if (state_.wobbling) ResetWobble();
  StopLoop();  // the loop ends with the stroke, whatever the tool's state
  // An inactive tool has had its hold, wobble and loop ended above, but it posts no click and gets
  // no OnReleased.
  if (!state_.active) return;
  const std::string name = PostName();
  if (!name.empty()) EventDispatcherExtension::PostEvent(this, EventID::OnClick, name);
  OnReleased();
}

void ScrubTool::Update() {
  if (state_.restTimer <= 0) return;
  state_.restTimer -= engine::Time::deltaTime;
  if (state_.restTimer > 0 || !state_.wobbling) return;
  if (settings_.restStopsLoop) StopLoop();
  ResetWobble();
}

void ScrubTool::OnDisable() {
  state_.held = false;  // no release comes to a hidden tool
  StopLoop();
  if (state_.wobbling) ResetWobble();
}

void ScrubTool::StartLoop(WorkLoop loop) { loop_.Start(loop); }

void ScrubTool::StopLoop() { loop_.Stop(); }

void ScrubTool::StartWobble() {
  if (settings_.wobble == Wobble::None) return;
  state_.wobbling = true;
  engine::Ref<ScrubTool> self = this;
  const float a = settings_.wobbleSize;
  if (settings_.wobble == Wobble::Bob) {
    engine::Transform* part = BobPart();
    if (!part) return;
    engine::Ref<engine::Transform> p = part;
    // The first leg goes from rest to -a, then an endless swing runs between -a and a. The second
    // tween is stored in wobble_ so that ResetWobble can kill it, and the wobbling check keeps it
    // from starting after a reset.
    wobble_ = engine::DOLocalMoveY(part, -a, 0.3f).OnComplete([self, p, a] {
      if (!self || !p || !self->state_.wobbling) return;
      self->wobble_ = engine::DOLocalMoveY(p.get(), a, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
    });
    return;
  }
  if (settings_.killBeforeWobble) engine::Tweens::Kill(transform(), settings_.completeBeforeWobble);
  // With a at 10 and no wobbleBack the tool swings between -10 and 10 degrees; a wobbleBack of 0
  // makes that -10 to 0.
  const float b = settings_.wobbleBack.value_or(a);
  wobble_ = engine::DOLocalRotate(transform(), vec3(0, 0, -a), 0.3f).OnComplete([self, b] {
    if (!self || !self->state_.wobbling) return;
    self->wobble_ = engine::DOLocalRotate(self->transform(), vec3(0, 0, b), 0.3f)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetEase(engine::Ease::Linear);
  });
}

void ScrubTool::ResetWobble() {
  wobble_.Kill();
  state_.wobbling = false;
  if (settings_.wobble == Wobble::Bob) {
    if (engine::Transform* part = BobPart()) {
      engine::Tweens::Kill(part);
      wobble_ = engine::DOLocalMoveY(part, 0, 0.2f);
    }
  } else if (settings_.wobble == Wobble::Turn) {
    // Only the wobble goes: a move of the tool under way (its return) carries on.
    wobble_ = engine::DOLocalRotate(transform(), engine::ToEulerDegrees(state_.restRotation), 0.2f);
  }
}

engine::Routine ScrubTool::SlideX(engine::AnimationCurve& x, float rate, bool reversed) {
  engine::Transform* tf = transform();
  co_await MoverKit::Motion(rate, [tf, &x, reversed](float t) {
    vec3 p = tf->localPosition();
    p.x = x.Evaluate(reversed ? 1 - t : t);
    tf->SetLocalPosition(p);
  });
}

engine::Routine ScrubTool::GlideAlong(engine::AnimationCurve& x, engine::AnimationCurve& y,
                                      float rate) {
  engine::Transform* tf = transform();
  const vec3 from = tf->localPosition();
  MoverKit::SetKey(x, 0, 0, from.x);
  MoverKit::SetKey(y, 0, 0, from.y);
  co_await MoverKit::Motion(rate, [tf, &x, &y](float t) {
    tf->SetLocalPosition({x.Evaluate(t), y.Evaluate(t), tf->localPosition().z});
  });
}

engine::Routine ScrubTool::FinishingRun(engine::AnimationCurve& x, engine::AnimationCurve& y,
                                        engine::AnimationCurve& slide, float outRate, float pause) {
  co_await GlideAlong(x, y, kReturnRate);
  // A pause of 2 s gives rate 0.5, so t reaches 1 after 2 s of empty poses; the check avoids
  // dividing by 0.
  if (pause > 0) co_await MoverKit::Motion(1 / pause, [](float) {});
  co_await SlideX(slide, outRate, true);
}

engine::Routine ScrubTool::ReturnOrLeave(engine::AnimationCurve& x, engine::AnimationCurve& y,
                                         engine::AnimationCurve& slide, float outRate,
                                         const bool& leaving) {
  co_await GlideAlong(x, y, kReturnRate);
  // A reference read only after the glide, so the caller can still change it on the way; the flag
  // has to outlive the routine.
  if (!leaving) {
    state_.active = true;
    co_return;
  }
  co_await SlideX(slide, outRate, true);
}

void ScrubTool::FlipBook(float& clock, engine::SpriteRenderer* overlay,
                         const std::vector<engine::SpriteRef>& frames, float dt) {
  if (!overlay || frames.empty()) return;
  clock += kFlipBookRate * dt;
  auto frame = static_cast<size_t>(clock);
  // With 4 frames a clock of 4.1 starts over at frame 0. The caller keeps clock between calls, as
  // it holds the fraction of a frame.
  if (frame >= frames.size()) {
    clock = 0;
    frame = 0;
  }
  overlay->sprite = frames[frame];
}

void ScrubTool::ClearOverlay(engine::SpriteRenderer* overlay) {
  if (overlay) overlay->sprite = {};
}
