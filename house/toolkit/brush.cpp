/*
 * Scrubs dirt surfaces with a tool that the player drags. StartGame slides it from its resting
 * place to local zero; during a drag, StrokeProbe says where the rays start and OnHit works on the
 * surface they find. Letting go sends it back to local zero, and Hide returns it to the resting
 * place captured in Awake. The active flag is set only once a slide to zero has ended, and Return
 * and Hide clear it before they move the tool.
 */
#include "house/toolkit/brush.h"

#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/mud.h"

using engine::vec3;

Brush::Brush()
    : ScrubTool({.minStep = 0.1f,
                 .gate = Gate::PerAxis,
                 .probe = Probe::Backward,
                 .tag = "Mud",
                 .wobble = Wobble::Turn,
                 .wobbleSize = 30,
                 .eventName = {}}) {}  // it posts its brushName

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
    // The tween can outlive the brush, so the Ref is tested before use.
    if (!self) return;
    if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_ActivArrow(self->gameObject(), 1.2f, 2);
    self->active = true;
  });
}

void Brush::OnPressed() {
  // OnDragFrame comes through here as well; the guard keeps the pickup sound and the arrow call to
  // one per press.
  if (isDown) return;
  isDown = true;
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_DiectivArrow();
}

void Brush::OnDragFrame() { OnPressed(); }

void Brush::ProbePoints(std::vector<engine::Transform*>& out) {
  for (const auto& t : rayTfs) out.push_back(t.get());
}

RayProbe Brush::StrokeProbe(std::vector<engine::Transform*>* from) {
  RayProbe p;
  // Listed points win over the single rayTf, which goes through RayProbe::Five with the collider's
  // size. The from list stays parallel to the origins: null points are left out of both, and the
  // rayTf case fills it with nulls.
  if (!rayTfs.empty()) {
    for (const auto& t : rayTfs)
      if (t) {
        p.origins.push_back(t->position() + vec3(0, 0, 2));
        if (from) from->push_back(t.get());
      }
  } else if (rayTf) {
    engine::vec2 box = boxCollider ? engine::vec2(boxCollider->size) : engine::vec2(0);
    p = RayProbe::Five(rayTf->position() + vec3(0, 0, 2), box, vec3(0), nullptr);
    if (from) from->assign(p.origins.size(), nullptr);
  }
  p.direction = -transform()->forward();
  // Only dirt counts: a tagged collider that carries a surface.
  p.match = [](const engine::RaycastHit& h) {
    return h.gameObject && h.gameObject->CompareTag("Mud") && ToolSurface::Of(h.gameObject);
  };
  return p;
}

ToolSurface* Brush::Probe(vec3* point) {
  const RayProbe p = StrokeProbe();
  engine::RaycastHit hit;
  int i = p.Cast(&hit);
  if (i < 0) return nullptr;
  // The point is the origin of the ray that hit, not the place on the surface, and it stays
  // unwritten on a miss.
  if (point) *point = p.origins[i];
  return ToolSurface::Of(hit.gameObject);
}

ScrubTool::Stroke Brush::OnHit(engine::GameObject* hit, engine::Transform*, vec3 at) {
  ToolSurface* spot = ToolSurface::Of(hit);
  if (!spot) return Stroke::Ignored;
  StartLoop(WorkLoop::Rub);
  const int kind = spot->PuffKind();  // read first: the clearing stroke may end the chore
  const bool cleared = spot->Apply(Mud::kScrub);
  Dusts* puffs = kind == 2 ? dust2.get() : kind == 1 ? dust1.get() : nullptr;
  if (puffs) puffs->Show(at, true, 0.2f);
  return cleared ? Stroke::Cleared : Stroke::Worked;
}

void Brush::OnReleased() {
  isDown = false;
  Return();
}

void Brush::Return() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  active = false;
  engine::Ref<Brush> self = this;
  engine::DOLocalMove(transform(), vec3(0), 1).OnComplete([self] {
    if (!self) return;
    // With isDoneMud set the tool stays inactive after its return; without a manager it becomes
    // active again.
    self->active = !(self->levelsManagerBase && self->levelsManagerBase->isDoneMud);
  });
}

void Brush::Hide(std::function<void()> ac) {
  if (isRotateRunning) ResetWobble();
  StopLoop();
  active = false;
  engine::Transform* tf = transform();
  // The two moves run in turn, 1 s to local zero and 0.5 s to the resting place, so ac is called
  // after about 1.5 s.
  engine::Tweens::Sequence()
      .Append(engine::DOLocalMove(tf, vec3(0), 1))
      .Append(engine::DOLocalMove(tf, startLocalPos, 0.5f))
      .SetTarget(tf)
      .OnComplete([ac] {
        if (ac) ac();
      });
}

ENGINE_COMPONENT(Brush, rayTf, boxCollider, brushName, rayTfs, dust1, dust2, levelsManagerBase,
                 isDown, startLocalPos);
