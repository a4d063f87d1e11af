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

void ScrubTool::OnMouseDown() {
  if (state_.active) OnPressed();
}

void ScrubTool::OnMouseDrag() {
  if (!state_.active) return;
  OnDragFrame();
  const vec2 touch = MoverKit::PointerWorld();
  const vec3 p = transform()->position();
  transform()->SetPosition({touch.x, touch.y, settings_.fixedZ ? settings_.followZ : p.z});
  const vec2 d = touch - state_.lastStep;
  const float m = settings_.minStep;
  if (settings_.gate == Gate::Distance ? glm::length(d) < m
                                       : std::abs(d.x) < m && std::abs(d.y) < m)
    return;
  state_.lastStep = touch;

  std::vector<engine::Transform*> from;
  RayProbe probe = StrokeProbe(&from);
  bool any = false;
  probe.match = [&any, tagged = probe.match](const engine::RaycastHit& h) {
    any = true;  // some collider was met, tagged or not
    return tagged(h);
  };
  engine::RaycastHit hit;
  const int i = probe.Cast(&hit);
  if (i < 0) {
    OnNoHit(any);
    return;
  }
  const Stroke s = OnHit(hit.gameObject, from[size_t(i)], probe.origins[size_t(i)]);
  if (s == Stroke::Ignored) return;
  if (s == Stroke::Worked && !state_.wobbling) StartWobble();
  state_.restTimer = settings_.restTime;
}

RayProbe ScrubTool::StrokeProbe(std::vector<engine::Transform*>* from) {
  std::vector<engine::Transform*> points;
  ProbePoints(points);
  RayProbe p;
  for (auto* t : points) {
    if (!t) continue;
    p.origins.push_back(t->position());
    if (from) from->push_back(t);
  }
  p.direction =
      settings_.probe == Probe::Forward ? transform()->forward() : -transform()->forward();
  p.match = MoverKit::MatchTag(settings_.tag);
  return p;
}

void ScrubTool::OnMouseUp() {
  if (state_.wobbling) ResetWobble();
  StopLoop();  // the loop ends with the stroke, whatever the tool's state
  if (!state_.active) return;
  const std::string name = PostName();
  if (!name.empty()) EventDispatcherExtension::PostEvent(this, EventID::OnClick, name);
  OnReleased();
}

void ScrubTool::Update() {
  if (state_.restTimer <= 0) return;
  state_.restTimer -= engine::Time::deltaTime;
  if (state_.restTimer <= 0 && state_.wobbling) ResetWobble();
}

void ScrubTool::OnDisable() {
  StopLoop();
  if (state_.wobbling) ResetWobble();
}

void ScrubTool::StartLoop(WorkLoop loop) {
  if (C_SaundMananger::f_SaundLevelLong(loop, 1)) loop_ = true;
}

void ScrubTool::StopLoop() {
  if (!loop_) return;
  loop_ = false;
  C_SaundMananger::f_SaundLongDone();
}

void ScrubTool::StartWobble() {
  if (settings_.wobble == Wobble::None) return;
  state_.wobbling = true;
  engine::Ref<ScrubTool> self = this;
  const float a = settings_.wobbleSize;
  if (settings_.wobble == Wobble::Bob) {
    engine::Transform* part = BobPart();
    if (!part) return;
    engine::Ref<engine::Transform> p = part;
    wobble_ = engine::DOLocalMoveY(part, -a, 0.3f).OnComplete([self, p, a] {
      if (!self || !p || !self->state_.wobbling) return;
      self->wobble_ = engine::DOLocalMoveY(p.get(), a, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
    });
    return;
  }
  if (settings_.killBeforeWobble) engine::Tweens::Kill(transform());
  wobble_ = engine::DOLocalRotate(transform(), vec3(0, 0, -a), 0.3f).OnComplete([self, a] {
    if (!self || !self->state_.wobbling) return;
    self->wobble_ = engine::DOLocalRotate(self->transform(), vec3(0, 0, a), 0.3f)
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
