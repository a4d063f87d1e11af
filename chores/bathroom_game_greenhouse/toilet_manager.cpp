/*
 * Carries the chore from stage to stage by callbacks. The manager counts the spots down, hides the
 * brush and brings in the bottle; the bottle's hit on the bowl area starts the pour, and the
 * bowl's fill animation decides when it ends. The bottle then leaves and arms the flush button,
 * whose press plays the flush; the end of that starts the two paper items in turn, and the second
 * one wins. The bottle and the button both squash the same bowl, so each keeps its rest scale from
 * Awake.
 */
#include "chores/bathroom_game_greenhouse/toilet_manager.h"

#include "chores/bathroom_game_greenhouse/bathroom_spots.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"

using engine::vec3;

namespace {
C_Arrows* Arrows() { return C_Arrows::mc_this.get(); }

// The squash is endless: killed mid-way it would leave the bowl squashed, so it goes back to
// its rest scale.
void StopSquash(engine::Transform* bowl, vec3 rest, bool complete) {
  if (!bowl) return;
  // The kill comes first and the scale is written after it, so the rest scale holds whatever value
  // the kill leaves behind.
  engine::Tweens::Kill(bowl, complete);
  bowl->SetLocalScale(rest);
}
}  // namespace

// --- the bowl ------------------------------------------------------------------------------

void ToiletWatter::Awake() {
  if (!anim) return;
  anim->Initialize();
  if (engine::AnimationState* s = anim->state()) {
    engine::Ref<ToiletWatter> self = this;
    // The token is kept so that OnDestroy can take this handler off the animation state again.
    token_ = s->Complete += [self](engine::TrackEntry* e) {
      if (self && e) self->OnComplete(e->animationName());
    };
  }
}

void ToiletWatter::OnDestroy() {
  if (anim && token_)
    if (engine::AnimationState* s = anim->state()) s->Complete -= token_;
}

void ToiletWatter::OnDisable() { loop_.Stop(); }

void ToiletWatter::ActiveGame() {
  if (nuocTayChaySR) nuocTayChaySR->gameObject()->SetActive(false);
  if (anim && anim->state()) anim->state()->SetAnimation(0, DIRTY_NAME, true);
}

void ToiletWatter::NuocTay(std::function<void()> ac) {
  // Stored before the animation is set, so the callback is in place when the fill completes. It is
  // run from OnComplete, not from here.
  completeNuocTayAc = std::move(ac);
  loop_.Start(WorkLoop::Water);
  if (nuocTayChaySR) nuocTayChaySR->gameObject()->SetActive(true);
  StartRoutine("IEStream", IEStream());
  if (anim && anim->state()) anim->state()->SetAnimation(0, FILL_NAME, false);
}

engine::Routine ToiletWatter::IEStream() {
  for (size_t i = 0; i < nuocTayChaySp.size(); ++i) {
    if (nuocTayChaySR) nuocTayChaySR->sprite = nuocTayChaySp[i];
    // No wait follows the last frame: four frames take three waits, so the last is set at 0.6 s
    // and stays until OnComplete hides the stream.
    if (i + 1 < nuocTayChaySp.size()) co_await engine::Seconds{0.2f};
  }
}

void ToiletWatter::NuocSach(std::function<void()> ac) {
  completeNuocSachAc = std::move(ac);
  loop_.Start(WorkLoop::Soaping);
  if (anim && anim->state()) anim->state()->SetAnimation(0, FLUSH_NAME, false);
}

// Moves the bowl on when a one-shot animation ends: fill leads to the looping bleach, flush to
// clean. Other names fall through, so the dirty and bleach loops change nothing here.
void ToiletWatter::OnComplete(const std::string& name) {
  engine::AnimationState* s = anim ? anim->state() : nullptr;
  if (name == FILL_NAME) {
    loop_.Stop();
    if (nuocTayChaySR) nuocTayChaySR->gameObject()->SetActive(false);
    // A copy is called, so the running function stays alive even if the callback leads to a new
    // one being stored.
    if (auto ac = completeNuocTayAc) ac();
    if (s) s->SetAnimation(0, BLEACH_NAME, true);
  } else if (name == FLUSH_NAME) {
    loop_.Stop();
    if (auto ac = completeNuocSachAc) ac();
    if (s) s->SetAnimation(0, CLEAN_NAME, false);
  }
}

ENGINE_COMPONENT(ToiletWatter, nuocTayChaySR, nuocTayChaySp, anim);

// --- the bleach bottle ---------------------------------------------------------------------

ToiletWash::ToiletWash()
    : ScrubTool({.minStep = 0.1f,
                 .gate = Gate::Distance,
                 .probe = Probe::Backward,
                 .tag = {},
                 .wobble = Wobble::None,
                 .eventName = "toilet_wash"}) {}

void ToiletWash::Awake() {
  boxCollider = GetComponent<engine::BoxCollider>();
  // The parking place, read before anything moves the bottle; ActiveGame puts it back here and
  // Hide ends here.
  startLocalPos = transform()->localPosition();
  if (bonCau) bowlScale_ = bonCau->localScale();
}

void ToiletWash::ActiveGame() {
  active = false;
  isDown = false;
  transform()->SetLocalPosition(startLocalPos);
  // OnHit switches the area off, so it has to be switched on again for a replay.
  if (boxColliderToPushWatter) boxColliderToPushWatter->gameObject()->SetActive(true);
}

void ToiletWash::StartGame() {
  mouseDragOldPos = engine::vec2(0);
  engine::Ref<ToiletWash> self = this;
  // Local zero is the bottle's waiting place for this stage, and Return brings it back to the same
  // point. It becomes active only on arrival.
  engine::DOLocalMove(transform(), vec3(0), 0.5f).OnComplete([self] {
    if (!self) return;
    if (C_Arrows* a = Arrows()) a->f_ActivArrow(self->gameObject(), 1.2f, 2);
    self->active = true;
  });
}

void ToiletWash::OnPressed() {
  if (isDown) return;
  isDown = true;
  ScrubTool::OnPressed();  // the take sound, the arrows parked
}

RayProbe ToiletWash::StrokeProbe(std::vector<engine::Transform*>* from) {
  const engine::vec2 box = boxCollider ? engine::vec2(boxCollider->size) : engine::vec2(0);
  // The five rays start 2 units further along z than the bottle and run against its forward axis,
  // spread by the collider's size; without a collider the size is zero.
  RayProbe p =
      RayProbe::Five(transform()->position() + vec3(0, 0, 2), box, -transform()->forward(), {});
  if (from) from->assign(p.origins.size(), nullptr);
  engine::BoxCollider* area = boxColliderToPushWatter.get();
  // Matched by the collider itself and not by a name or tag, so other colliders never count; an
  // unset area matches nothing.
  p.match = [area](const engine::RaycastHit& h) { return area && h.collider == area; };
  return p;
}

ScrubTool::Stroke ToiletWash::OnHit(engine::GameObject*, engine::Transform*, vec3) {
  // With the area off, later probes find nothing to match, so one visit to the bowl starts one
  // pour.
  if (boxColliderToPushWatter) boxColliderToPushWatter->gameObject()->SetActive(false);
  PushWater();
  return Stroke::Ignored;
}

void ToiletWash::OnReleased() {
  isDown = false;
  Return();
}

void ToiletWash::PushWater() {
  active = false;
  engine::Transform* tf = transform();
  // Without a pour point the bottle tilts where it is.
  const vec3 pour = targetMoveToTf ? targetMoveToTf->localPosition() : tf->localPosition();
  engine::Ref<ToiletWash> self = this;
  engine::Tweens::Sequence()
      .Append(engine::DORotate(tf, vec3(0, 0, 50), 0.5f))
      .Join(engine::DOLocalMove(tf, pour, 0.5f))
      .SetTarget(tf)
      .OnComplete([self] {
        if (!self) return;
        engine::Transform* t = self->transform();
        // Rocks from the tilt of 50 degrees to 70 and back with no end of its own; it lasts until
        // the fill callback kills the tweens on this transform.
        engine::DOLocalRotate(t, vec3(0, 0, 70), 0.3f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::Linear);
        if (self->bonCau) GameUtil::DoScale(self->bonCau.get(), 1.05f, 0.95f, 0.2f, -1);
        if (!self->toiletWatter) return;
        self->toiletWatter->NuocTay([self] {
          if (!self) return;
          StopSquash(self->bonCau.get(), self->bowlScale_, true);
          // The rocking must be killed before Hide: Hide turns the same transform upright, and a
          // kill made after it would take its new sequence too.
          engine::Tweens::Kill(self->transform());
          self->Hide();
        });
      });
}

void ToiletWash::Return() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  // Inactive for the one second of the flight home, then active again on arrival.
  active = false;
  engine::Ref<ToiletWash> self = this;
  engine::DOLocalMove(transform(), vec3(0), 1).OnComplete([self] {
    if (self) self->active = true;
  });
}

// Waits 0.5 s, goes upright to local zero in 0.5 s and out to the parking place in another 0.5 s,
// so the flush button is armed 1.5 s after the fill ends.
void ToiletWash::Hide() {
  engine::Transform* tf = transform();
  engine::Tweens::Sequence()
      .AppendInterval(0.5f)
      .Append(engine::DORotate(tf, vec3(0), 0.5f))
      .Join(engine::DOLocalMove(tf, vec3(0), 0.5f))
      .Append(engine::DOLocalMove(tf, startLocalPos, 0.5f))
      .SetTarget(tf)
      .OnComplete([] {
        if (ToiletManager* m = ToiletManager::instance.get())
          if (m->toiletButton) m->toiletButton->StartGame();
      });
}

ENGINE_COMPONENT(ToiletWash, targetMoveToTf, boxColliderToPushWatter, toiletWatter, bonCau);

// --- the flush button ----------------------------------------------------------------------

void ToiletButton::Awake() {
  if (bonCau) bowlScale_ = bonCau->localScale();
}

void ToiletButton::StartGame() {
  active = true;
  if (C_Arrows* a = Arrows()) a->f_ActivArrow(gameObject(), 0.4f, 1.5f);
}

void ToiletButton::OnMouseDown() {
  if (!active) return;
  if (bonCau) GameUtil::DoScale(bonCau.get(), 1.05f, 0.95f, 0.2f, -1);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Krane, 1);
  if (C_Arrows* a = Arrows()) a->f_DiectivArrow();
  // Cleared at the press, so further clicks during the flush are ignored until StartGame arms the
  // button again.
  active = false;
  if (!toiletWatter) return;
  engine::Ref<ToiletButton> self = this;
  toiletWatter->NuocSach([self] {
    if (!self) return;
    StopSquash(self->bonCau.get(), self->bowlScale_, false);
    if (ToiletManager* m = ToiletManager::instance.get()) m->StartLoiGiay();
  });
}

ENGINE_COMPONENT(ToiletButton, toiletWatter, bonCau);

// --- the chore -----------------------------------------------------------------------------

engine::Ref<ToiletManager> ToiletManager::instance;

void ToiletManager::Awake() { instance = this; }

void ToiletManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ToiletManager::StartGame() {
  LevelsManagerBase::StartGame();
  // Each child of mudsTf has to be a spot that reports once, because the brush stage ends when
  // this count reaches exactly zero.
  mudCnt = mudsTf ? mudsTf->childCount() : 0;
  itemCnt = 0;
  bathroom::ForEachMud(mudsTf.get(), [](Mud& m) { m.ActiveGame(); });
  if (toiletBrush) toiletBrush->ActiveGame();
  if (toiletWash) toiletWash->ActiveGame();
  if (toiletButton) toiletButton->active = false;
  if (loigiay) loigiay->ActiveGame();
  if (cuonGiay) cuonGiay->ActiveGame();
  if (toiletWatter) toiletWatter->ActiveGame();
  // The brush and the spots start only after every piece has been reset; the bottle, button and
  // paper stay idle until their own stage.
  if (toiletBrush) toiletBrush->StartGame(this);
  bathroom::ForEachMud(mudsTf.get(), [this](Mud& m) { m.StartGame(this); });
}

void ToiletManager::AddMud() {
  --mudCnt;
  engine::Log::Info("mudcccccc:" + std::to_string(mudCnt));
  // Testing for exactly zero lets the stage change happen once: with ten spots the tenth call
  // passes, and an eleventh would see -1 and return.
  if (mudCnt != 0) return;
  isDoneMud = true;
  if (!toiletBrush) return;
  engine::Ref<ToiletWash> wash = toiletWash;
  // The bottle comes in from the brush's hide callback, so the two tools follow one another.
  toiletBrush->Hide([wash] {
    if (wash) wash->StartGame();
  });
}

void ToiletManager::ItemDoneMove() {
  // itemCnt is the paper stage, not a count: at 1 the first paper item is done and the second
  // starts, which sets it to 2, so the next call goes on to the win.
  if (itemCnt == 1) {
    StartCuonGiay();
    return;
  }
  WinLevel(nullptr);
}

void ToiletManager::StartLoiGiay() {
  // Set before the item starts, so that its ItemDoneMove takes the first branch.
  itemCnt = 1;
  if (loigiay) loigiay->StartGame(false, this, true);
}

void ToiletManager::StartCuonGiay() {
  itemCnt = 2;
  if (cuonGiay) cuonGiay->StartGame(true, this, false);
}

void ToiletManager::StartButton() {
  if (toiletButton) toiletButton->StartGame();
}

void ToiletManager::DoneGame() { ShowLevelDone(nullptr); }

ENGINE_DERIVED_COMPONENT(ToiletManager, LevelsManagerBase, mudsTf, toiletBrush, toiletWash,
                         toiletButton, loigiay, cuonGiay, toiletWatter);
