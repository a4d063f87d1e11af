#include "house/toolkit/brush.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/mud.h"

using engine::vec3;

void Brush::Awake() { startLocalPos = transform()->localPosition(); }

void Brush::ActiveGame() {
  rotateTimeCnt = 0;
  isRotateRunning = false;
  active = false;
  isDown = false;
  transform()->SetLocalPosition(startLocalPos);
}

void Brush::StartGame(LevelsManagerBase* lmb) {
  levelsManagerBase = lmb;
  mouseDragOldPos = engine::vec2(0);
  engine::Ref<Brush> self = this;
  engine::DOLocalMove(transform(), vec3(0), 0.5f).OnComplete([self] {
    if (!self) return;
    if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_ActivArrow(self->gameObject(), 1.2f, 2);
    self->active = true;
  });
}

void Brush::Press() {
  isDown = true;
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_DiectivArrow();
}

void Brush::OnMouseDown() {
  if (active && !isDown) Press();
}

RayProbe Brush::StrokeProbe() const {
  RayProbe p;
  if (!rayTfs.empty()) {
    for (const auto& t : rayTfs)
      if (t) p.origins.push_back(t->position() + vec3(0, 0, 2));
  } else if (rayTf) {
    engine::vec2 box = boxCollider ? engine::vec2(boxCollider->size) : engine::vec2(0);
    p = RayProbe::Five(rayTf->position() + vec3(0, 0, 2), box, vec3(0), nullptr);
  }
  p.direction = -transform()->forward();
  // Only dirt counts: a tagged collider that carries a surface.
  p.match = [](const engine::RaycastHit& h) {
    return h.gameObject && h.gameObject->CompareTag("Mud") && ToolSurface::Of(h.gameObject);
  };
  return p;
}

ToolSurface* Brush::Probe(vec3* point) const {
  const RayProbe p = StrokeProbe();
  engine::RaycastHit hit;
  int i = p.Cast(&hit);
  if (i < 0) return nullptr;
  if (point) *point = p.origins[i];
  return ToolSurface::Of(hit.gameObject);
}

void Brush::OnMouseDrag() {
  if (!active) return;
  if (!isDown) Press();
  engine::vec2 touch = MoverKit::PointerWorld();
  vec3 p = transform()->position();
  transform()->SetPosition({touch.x, touch.y, p.z});
  if (std::abs(touch.x - mouseDragOldPos.x) < 0.1f && std::abs(touch.y - mouseDragOldPos.y) < 0.1f)
    return;
  mouseDragOldPos = touch;
  vec3 point;
  ToolSurface* spot = Probe(&point);
  if (!spot) return;
  if (C_SaundMananger::f_SaundLevelLong(WorkLoop::Rub, 1)) rubbing_ = true;
  const int kind = spot->PuffKind();  // read first: a cleared spot may be gone
  const bool cleared = spot->Apply(Mud::kScrub);
  Dusts* puffs = kind == 2 ? dust2.get() : kind == 1 ? dust1.get() : nullptr;
  if (puffs) puffs->Show(point, true, 0.2f);
  if (!isRotateRunning && !cleared) StartWobble();
  rotateTimeCnt = 0.5f;
}

void Brush::StartWobble() {
  isRotateRunning = true;
  engine::Ref<Brush> self = this;
  wobble_ = engine::DOLocalRotate(transform(), vec3(0, 0, -30), 0.3f).OnComplete([self] {
    if (!self || !self->isRotateRunning) return;
    self->wobble_ = engine::DOLocalRotate(self->transform(), vec3(0, 0, 30), 0.3f)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetEase(engine::Ease::Linear);
  });
}

void Brush::StopWobble() {
  wobble_.Kill();
  wobble_ = engine::DOLocalRotate(transform(), vec3(0), 0.2f);
  isRotateRunning = false;
}

void Brush::StopRubbing() {
  if (!rubbing_) return;
  rubbing_ = false;
  C_SaundMananger::f_SaundLongDone();
}

void Brush::Update() {
  if (rotateTimeCnt <= 0) return;
  rotateTimeCnt -= engine::Time::deltaTime;
  if (rotateTimeCnt <= 0 && isRotateRunning) StopWobble();
}

void Brush::OnMouseUp() {
  if (isRotateRunning) StopWobble();
  StopRubbing();
  if (!active) return;
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, brushName);
  isDown = false;
  Return();
}

void Brush::Return() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  active = false;
  engine::Ref<Brush> self = this;
  engine::DOLocalMove(transform(), vec3(0), 1).OnComplete([self] {
    if (!self) return;
    self->active = !(self->levelsManagerBase && self->levelsManagerBase->isDoneMud);
  });
}

void Brush::Hide(std::function<void()> ac) {
  if (isRotateRunning) StopWobble();
  StopRubbing();
  active = false;
  engine::Transform* tf = transform();
  engine::Tweens::Sequence()
      .Append(engine::DOLocalMove(tf, vec3(0), 1))
      .Append(engine::DOLocalMove(tf, startLocalPos, 0.5f))
      .SetTarget(tf)
      .OnComplete([ac] {
        if (ac) ac();
      });
}

ENGINE_COMPONENT(Brush, rayTf, boxCollider, brushName, rayTfs, dust1, dust2, levelsManagerBase,
                 active, isDown, mouseDragOldPos, startLocalPos, isRotateRunning, rotateTimeCnt);
