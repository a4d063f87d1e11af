/*
 * Runs the chore as two steps held by a StepSequence. In "wash", ActivatePillow starts one
 * pillow's spots and slides the row to it; the spots report through AddMud, and the last report
 * fades the pillow clean, raises counPillow and calls ActivatePillow again until the list runs
 * out. In "place", LoadNextQuest swaps the scenes behind the preloader, then IEActivHand and
 * IEDiactivHand take turns, one pillow per visit, until _countPillow reaches 0 and DoneGame
 * follows. A cleaned pillow finds the manager through the static instance, which Awake sets.
 */
#include "chores/bedroom_loft_rooftop/pillow_wash.h"

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/render/tween_sprite.h"
#include "house/c_preloader.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/mud.h"

using engine::vec3;

namespace {
// A fade still running on the renderer would write over the new alpha, so its tweens are killed
// first. A null renderer is skipped.
void SetAlpha(engine::SpriteRenderer* r, float a) {
  if (!r) return;
  engine::Tweens::Kill(r);
  engine::Color c = r->color;
  c.a = a;
  r->color = c;
}
}  // namespace

// ---- a dirty pillow ----

void C_TumPillowObject::Pictures() {
  SetAlpha(spriteRendererComplete.get(), 0);
  SetAlpha(spriteRendererOld.get(), 1);
}

void C_TumPillowObject::OnEnable() { Pictures(); }

void C_TumPillowObject::StartGame() {
  if (!mudsTf) return;
  mudsTf->gameObject()->SetActive(true);
  for (engine::Transform* c : mudsTf->children()) {
    c->gameObject()->SetActive(true);
    if (auto* r = c->GetComponent<engine::SpriteRenderer>()) SetAlpha(r, 1);
  }
}

void C_TumPillowObject::ActivateMud() {
  Pictures();
  if (!mudsTf) return;
  mudsTf->gameObject()->SetActive(true);
  // A second call within the delay replaces the first, so the spots are not started twice.
  ready_.Kill();
  engine::Ref<C_TumPillowObject> self = this;
  ready_ = engine::DelayedCall(kReadyDelay, [self] {
    if (!self || !self->mudsTf) return;
    // Counted before the loop starts any spot, so a report is never taken off an old count.
    self->mudCnt = static_cast<int>(self->mudsTf->children().size());
    for (engine::Transform* c : self->mudsTf->children()) {
      Mud* spot = c->GetComponent<Mud>();
      if (!spot) continue;
      auto* r = c->GetComponent<engine::SpriteRenderer>();
      auto* box = c->GetComponent<engine::BoxCollider>();
      // The box is larger than the picture: a 2 by 1 sprite gets a 3 by 1.5 box, so the spot also
      // reacts a little outside its edge.
      if (r && r->sprite && box)
        box->size =
            vec3(r->sprite->size.x * kColliderGrow, r->sprite->size.y * kColliderGrow, 0.2f);
      // Mud_local: back to its place on the pillow, wherever the row has carried it.
      spot->ActiveGame();
      spot->StartGame(self.get());
    }
  });
}

void C_TumPillowObject::AddMud() {
  // The test reads the count before lowering it: with 3 spots the calls see 3, 2 and 1, and the
  // third goes on. Further calls see 0 or less and return, so a pillow is counted once.
  if (mudCnt-- != 1) return;
  engine::Ref<C_TumPillowObject> self = this;
  // The clean picture is opaque before the dirty one starts to fade, so the pillow does not turn
  // see-through. The row moves on after both fades, 0.6 s in all.
  engine::DOFade(spriteRendererComplete.get(), 1, kFade).OnComplete([self] {
    if (!self) return;
    engine::DOFade(self->spriteRendererOld.get(), 0, kFade).OnComplete([self] {
      if (!self) return;
      if (C_TumWashPillowManager* m = C_TumWashPillowManager::instance.get()) {
        ++m->counPillow;
        m->ActivatePillow();
      }
    });
  });
}

// ---- the manager ----

engine::Ref<C_TumWashPillowManager> C_TumWashPillowManager::instance;

void C_TumWashPillowManager::Awake() {
  instance = this;
  if (mh_hand) startPosHand = mh_hand->localPosition();
  steps_ = StepSequence()
               .Then("wash", [this] { ActivatePillow(); })
               .Then("place", [this] { StartRoutine("LoadNextQuest", LoadNextQuest()); })
               .Finally([this] { DoneGame(); });
}

void C_TumWashPillowManager::OnDestroy() {
  // Another manager may have put itself here in its own Awake; that one must stay.
  if (instance.get() == this) instance = nullptr;
}

void C_TumWashPillowManager::StartGame() {
  LevelsManagerBase::StartGame();
  isDoneGame = false;
  // Slides and hand moves of an earlier play must end before the reset, or a late IEDiactivHand
  // could still finish a step of the new one.
  StopAllRoutines();
  if (vacuum) vacuum->gameObject()->SetActive(true);
  if (quest1) quest1->SetActive(true);
  if (quest2) quest2->SetActive(false);
  if (vacuum) vacuum->StartGame();
  // Must be 0 before steps_.Start, because ActivatePillow picks the pillow by this index.
  counPillow = 0;
  if (pillowtarget) pillowtarget->transform()->SetPosition(vec3(0));
  for (auto& p : allPillow)
    if (p) p->StartGame();
  steps_.Reset();
  steps_.Start();  // "wash": the first pillow
}

void C_TumWashPillowManager::ActivatePillow() {
  // With 3 pillows the indexes 0 to 2 are washed and 3 ends the step. An empty list ends it at
  // once.
  if (counPillow >= static_cast<int>(allPillow.size())) {
    steps_.Finish("wash");
    return;
  }
  C_TumPillowObject* p = allPillow[size_t(counPillow)].get();
  if (p) p->ActivateMud();
  engine::Transform* slot = p ? p->transform()->parent() : nullptr;
  // The row moves against the slot's offset to centre the pillow: a slot at x 6 needs the row at
  // -6.
  _pos = slot ? -slot->localPosition().x : 0;
  if (counPillow > 0 && vacuum) vacuum->WaiteVacuum1(false);
  StopRoutine("IEMove");  // the row goes to the newest pillow from wherever it is
  StartRoutine("IEMove", IEMove());
}

void C_TumWashPillowManager::ActivateNextPillow() {
  ++counPillow;
  ActivatePillow();
}

engine::Routine C_TumWashPillowManager::IEMove() {
  if (!pillowtarget) co_return;
  engine::Transform* row = pillowtarget->transform();
  // The first key is the row's current x, so a slide that was cut short goes on without a jump.
  MoverKit::SetKey(ac_work, 0, 0, row->localPosition().x);
  MoverKit::SetKey(ac_work, 1, 1, _pos);
  co_await MoverKit::Motion(kRowRate, [this, row](float t) {
    vec3 l = row->localPosition();
    l.x = ac_work.Evaluate(t);
    row->SetLocalPosition(l);
  });
}

engine::Routine C_TumWashPillowManager::LoadNextQuest() {
  if (C_Particle* fx = C_Particle::mc_thic.get()) co_await fx->IENextLevel();
  co_await C_Preloader::IEActivPreloader(true);
  StartHandPillow();
  co_await C_Preloader::IEDiactivPreloader();
}

void C_TumWashPillowManager::StartHandPillow() {
  if (quest1) quest1->SetActive(false);
  if (quest2) quest2->SetActive(true);
  if (vacuum) vacuum->gameObject()->SetActive(false);
  if (mh_hand) mh_hand->SetLocalPosition(startPosHand);
  l_instrument.clear();
  for (auto& p : c_tableObj) {
    if (!p) continue;
    p->StartGame();
    l_instrument.push_back(p);
  }
  // Null entries were skipped above and must not count: four entries with one null give 3, and the
  // step ends after the third pillow.
  _countPillow = static_cast<int>(l_instrument.size());
  // Without a picked hand the renderer keeps the sprite it has.
  if (mh_hand && handSprites)
    if (engine::SpriteRef sp = handSprites->PickedHand())
      if (auto* r = mh_hand->GetComponent<engine::SpriteRenderer>()) r->sprite = sp;
  ActivHand();
}

void C_TumWashPillowManager::ActivHand() { StartRoutine("IEActivHand", IEActivHand()); }

void C_TumWashPillowManager::DiactivHand() {
  // Lowered before the hand leaves, since the end of IEDiactivHand reads it. Of 3 pillows, 2 and 1
  // bring the hand back and 0 finishes the step.
  --_countPillow;
  StartRoutine("IEDiactivHand", IEDiactivHand());
}

void C_TumWashPillowManager::DoneGame() {
  OnDoneLevel();
  StartRoutine("IEWin", IEWin());
}

void C_TumWashPillowManager::ShowArrow(engine::GameObject* objTaget, bool on) {
  C_Arrows* a = C_Arrows::mc_this.get();
  if (!a) return;
  if (on)
    a->ActiveArrowTh(objTaget, 1, 1.5f);
  else
    a->f_DiectivArrow();
}

engine::Routine C_TumWashPillowManager::IEActivHand() {
  if (!l_instrument.empty()) {
    // The pillow goes onto the holder before the hand starts to move, so it rides in from the
    // first frame.
    if (C_TumPillowMoveObject* p = l_instrument.front().get())
      p->AcrivInstrument(mh_instrumentParent.get());
    l_instrument.erase(l_instrument.begin());
  }
  engine::Transform* hand = mh_hand.get();
  co_await MoverKit::Motion(kHandRate, [this, hand](float t) {
    if (!hand) return;
    vec3 l = hand->localPosition();
    l.y = ac_handMove.Evaluate(t);
    hand->SetLocalPosition(l);
  });
}

engine::Routine C_TumWashPillowManager::IEDiactivHand() {
  engine::Transform* hand = mh_hand.get();
  // Plays the arrival curve backwards from t = 1, so the hand leaves the way it came, in about
  // 0.83 s (1 / 1.2).
  for (float t = 1; t > 0;) {
    t -= engine::Time::deltaTime * kHandRate;
    if (hand) {
      vec3 l = hand->localPosition();
      l.y = ac_handMove.Evaluate(t);
      hand->SetLocalPosition(l);
    }
    co_await engine::NextFrame{};
  }
  if (_countPillow <= 0)
    steps_.Finish("place");  // the win, once
  else
    ActivHand();
}

engine::Routine C_TumWashPillowManager::IEWin() { co_await IELevelDone(nullptr); }

ENGINE_COMPONENT(C_TumPillowObject, mudsTf, spriteRendererComplete, spriteRendererOld);
ENGINE_DERIVED_COMPONENT(C_TumWashPillowManager, LevelsManagerBase, quest1, vacuum, allPillow,
                         ac_work, pillowtarget, quest2, mh_hand, handSprites, c_tableObj,
                         mh_instrumentParent, ac_handMove);
