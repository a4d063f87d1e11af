/*
 * Runs the washing-up in two stages. In the first, dirty dishes slide in one at a time: the sponge
 * lays bubbles, letting go of it over a full dish arms the tap, the tap starts the water, the end
 * of the water effect raises the arm, and dragging the dish onto the arm brings the next one. Then
 * the screen fades and the panel deals the rack dishes; the last one put away wins. The pieces
 * hand over by direct calls and by the _activ and _clear flags, while _idDishes_0 and curDish tell
 * which dish is being washed.
 */
#include "chores/kitchen_room_cabinet/c_dishes_mananger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "foundation/dressing_data.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_preloader.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/slot_column.h"

using engine::vec2;
using engine::vec3;

namespace {
void ArrowOn(engine::GameObject* g) {
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_ActivArrow(g, 1.2f, 2);
}
void ArrowOff() {
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_DiectivArrow();
}
void Click(SoundDefine s) { C_SaundMananger::f_SaundLevelClick(s, 1); }
void Hide(engine::ParticleSystem* ps) {
  if (ps) ps->gameObject()->SetActive(false);
}
}  // namespace

// ---- a bubble ----

void C_Buble::Awake() { startZ = transform()->position().z; }

// The picture is shrunk to nothing before the routine starts, so the bubble does not flash at its
// old size. Old routines are stopped because a bubble can be laid again while it still pulses.
void C_Buble::ActivBuble(vec3 pos) {
  if (mh_buble) mh_buble->SetLocalScale({0, 0, 1});
  transform()->SetPosition({pos.x, pos.y, startZ});
  if (mh_spriteRenderer && !ms_sprite.empty())
    mh_spriteRenderer->sprite = ms_sprite[engine::Random::Range(0, int(ms_sprite.size()))];
  _color = engine::Color(1, 1, 1, 1);
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
  StopAllRoutines();
  StartRoutine("IEActivBuble", IEActivBuble());
}

engine::Routine C_Buble::IEActivBuble() {
  engine::Transform* pic = mh_buble.get();
  co_await MoverKit::Motion(1, [this, pic](float t) {
    const float s = ac_activBuble.Evaluate(t);
    if (pic) pic->SetLocalScale({s, s, 1});
  });
  ReloadedScale();
}

void C_Buble::ReloadedScale() { StartRoutine("IEWorkBuble", IEWorkBuble()); }

engine::Routine C_Buble::IEWorkBuble() {
  engine::Transform* pic = mh_buble.get();
  for (;;)  // pulses until the bubble's routines stop
    co_await MoverKit::Motion(0.3f, [this, pic](float t) {
      const float s = ac_workBuble.Evaluate(t);
      if (pic) pic->SetLocalScale({s, s, 1});
    });
}

void C_Buble::ClearBuble() { StartRoutine("IEClear", IEClear()); }

// Alpha falls by 0.3 a second, so a full bubble takes about 3.3 s to fade. StopAllRoutines comes
// last because it ends this routine along with the pulse, and AddCount must have been told by
// then.
engine::Routine C_Buble::IEClear() {
  while (_color.a > 0) {
    _color.a -= 0.3f * engine::Time::deltaTime;
    if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
    co_await engine::NextFrame{};
  }
  transform()->SetLocalPosition(vec3(0));
  if (c_dishesMananger) c_dishesMananger->AddCount();
  StopAllRoutines();
}

void C_Buble::StartGame() { StopAllRoutines(); }

// ---- a dirty dish ----

void C_Dishes_0::Awake() {
  firstLocalX = transform()->localPosition().x;
  MoverKit::SetKey(ac_startMove, 0, 0, firstLocalX);
}

void C_Dishes_0::StartGame() {
  StopAllRoutines();
  engine::Tweens::Kill(transform());
  moveActive = false;
  isDown = false;
  transform()->SetLocalPosition({firstLocalX, 0, 0});
  const std::vector<engine::SpriteRef>* looks[2] = {&ms_mudSprite_0, &ms_mudSprite_1};
  _color = engine::Color(1, 1, 1, 1);
  for (size_t i = 0; i < 2 && i < mh_mudSpriteRenderer.size(); ++i) {
    auto& r = mh_mudSpriteRenderer[i];
    if (!r) continue;
    if (!looks[i]->empty())
      r->sprite = (*looks[i])[engine::Random::Range(0, int(looks[i]->size()))];
    r->color = _color;
  }
  _clear = false;
}

// The sponge is off while the dish slides in. localPosOnActiveGame is read only at the end of the
// slide and MoveOnWash bobs around it, so soaping a dish still on its way would pull it toward a
// stale place.
void C_Dishes_0::ActivGame() {
  if (c_wispMover) c_wispMover->_activ = false;
  StartRoutine("IEActivGame", IEActivGame());
}

engine::Routine C_Dishes_0::IEActivGame() {
  co_await MoverKit::Motion(1, [this](float t) {
    vec3 p = transform()->localPosition();
    p.x = ac_startMove.Evaluate(t);
    transform()->SetLocalPosition(p);
  });
  localPosOnActiveGame = transform()->localPosition();
  if (c_wispMover) c_wispMover->_activ = true;
}

void C_Dishes_0::Used() {
  for (auto& r : mh_mudSpriteRenderer)
    if (r) r->sprite = nullptr;
}

bool C_Dishes_0::dirty() const {
  for (auto& r : mh_mudSpriteRenderer)
    if (r && r->sprite) return true;
  return false;
}

void C_Dishes_0::MoveOnWash() {
  if (moveActive) return;
  engine::Ref<C_Dishes_0> self = this;
  engine::DOLocalMove(transform(), localPosOnActiveGame + vec3(0, 0.5f, 0), 0.5f)
      .OnComplete([self] {
        // By the time the lift ends the dish may have been destroyed or the sponge may have left
        // it, and then the endless swing must not start.
        if (!self || !self->moveActive) return;
        engine::DOLocalMove(self->transform(), self->localPosOnActiveGame + vec3(0, -0.5f, 0), 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::Linear);
      });
  moveActive = true;
}

void C_Dishes_0::StopMoveOnLeaveWash() {
  engine::Tweens::Kill(transform());
  moveActive = false;
  engine::DOLocalMove(transform(), localPosOnActiveGame, 0.35f);
}

void C_Dishes_0::OnMouseDown() {
  if (!_clear) return;
  Click(SoundDefine::TakeItems);
  StopAllRoutines();  // a dish gliding back is caught where it is
  // The bobbing (or the glide to the washing place) would pull against the finger.
  engine::Tweens::Kill(transform());
  moveActive = false;
}

// No release is needed: once the first thing met by the ray from the dish is tagged "Arm", the
// dish is handed over. Let go anywhere else, it glides back through OnMouseUp.
void C_Dishes_0::OnMouseDrag() {
  if (!_clear) return;
  const vec2 f = MoverKit::PointerWorld();
  transform()->SetPosition({f.x, f.y, transform()->position().z});
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(transform()->position(), transform()->forward(),
                                MoverKit::kProbeLength, &hit) ||
      !hit.gameObject || !hit.gameObject->CompareTag("Arm"))
    return;
  Click(SoundDefine::DishesDone);
  if (c_dishesMananger) c_dishesMananger->DiactivArm();
  StartRoutine("IEDone", IEDone());
  // With _clear off, the rest of the drag and the release are ignored, so neither a second
  // hand-over nor IEReturn disturbs IEDone.
  _clear = false;
}

void C_Dishes_0::OnMouseUp() {
  if (!_clear) return;
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("dishes_0"));
  StartRoutine("IEReturn", IEReturn());
}

// Only key 0 of each curve is moved, to where the dish was let go; the later keys decide where it
// comes to rest. A new press stops this glide.
engine::Routine C_Dishes_0::IEReturn() {
  const vec3 l = transform()->localPosition();
  MoverKit::SetKey(ac_returnX, 0, 0, l.x);
  MoverKit::SetKey(ac_returnY, 0, 0, l.y);
  co_await MoverKit::Motion(2, [this](float t) {
    transform()->SetLocalPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->localPosition().z});
  });
}

engine::Routine C_Dishes_0::IEDone() {
  MoverKit::SetKey(ac_usedY, 0, 0, transform()->localPosition().y);
  co_await MoverKit::Motion(1, [this](float t) {
    vec3 p = transform()->localPosition();
    p.y = ac_usedY.Evaluate(t);
    transform()->SetLocalPosition(p);
  });
}

// ---- the tap ----

void C_Krane::ActivKrane() {
  ArrowOn(gameObject());
  _activ = true;
}

void C_Krane::DiactivCrane() {
  StartRoutine("IEDiactiv", IEDiactiv());
  _activ = false;
}

void C_Krane::OnMouseDown() {
  if (!_activ) return;
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("krane"));
  Click(SoundDefine::Krane);
  ArrowOff();
  StartRoutine("IEActiv", IEActiv());
  _activ = false;
}

// The curve gives the quaternion's z with w held at 1, not an angle: once normalised, the turn
// about z is twice the arctangent of the value. So 0 is no turn, 1 is 90 degrees and -1 is -90.
void C_Krane::Turn(float t) {
  transform()->SetLocalRotation(glm::normalize(engine::quat(1, 0, 0, ac_work.Evaluate(t))));
}

engine::Routine C_Krane::IEActiv() {
  co_await MoverKit::Motion(2, [this](float t) { Turn(t); });
  if (c_dishesMananger) c_dishesMananger->ActivWater();
}

engine::Routine C_Krane::IEDiactiv() {
  Click(SoundDefine::KraneСlose);
  co_await MoverKit::Motion(2, [this](float t) { Turn(1 - t); });
}

// ---- the sponge ----

C_WispMover::C_WispMover()
    : ScrubTool({.minStep = 0.5f,
                 .probe = Probe::Backward,
                 .tag = "Dishes",
                 .wobble = Wobble::Turn,
                 .wobbleSize = 30,
                 .eventName = "wisp",
                 .fixedZ = true,
                 .followZ = -3}) {}

void C_WispMover::Awake() {
  firstPos = transform()->position();
  startLocalScale = transform()->localScale();
}

void C_WispMover::ActivGame() {
  StopAllRoutines();
  // A glide home left from an earlier play would pull against the slide in, and its end would
  // switch the sponge on early.
  home_.Kill();
  if (isRotating) ResetWobble();
  isRotating = false;
  timeRorateCnt = 0;
  isDown = false;
  curDish = nullptr;
  for (auto& b : c_buble)
    if (b) b->StartGame();
  _bubleCount = _count = 0;
  transform()->SetPosition(firstPos);
  transform()->SetLocalScale(startLocalScale);
  _activ = false;
  isDishMoving = false;
  StartRoutine("IEActivGame", IEActivGame());
}

engine::Routine C_WispMover::IEActivGame() {
  Click(SoundDefine::Wisp);
  engine::Transform* tf = transform();
  co_await MoverKit::Motion(1, [this, tf](float t) {
    tf->SetLocalPosition({ac_startPosX.Evaluate(t), tf->localPosition().y, -1});
  });
  ArrowOn(gameObject());
  _activ = true;
}

void C_WispMover::Reloadet() {
  // Tested before the reset below. _count is 0 at the first dish, whose arrow IEActivGame shows
  // itself; a later dish gets its arrow after a second, unless the sponge is taken up before that.
  if (_count != 0)
    StartRoutine("delayShowArrowCo", [](engine::Ref<engine::GameObject> g) -> engine::Routine {
      // The object comes in as a parameter, not a capture: a coroutine keeps its own copy of a
      // parameter, while the lambda itself is gone when it resumes. The test is there because the
      // object may be destroyed during the wait.
      co_await engine::Seconds{1};
      if (g) ArrowOn(g.get());
    }(gameObject()));
  _bubleCount = _count = 0;
  if (processBar) processBar->SetSize(0);
}

void C_WispMover::OutScreen() {
  engine::DOMove(transform(), transform()->position() + vec3(5, 0, 0), 0.2f);
}

void C_WispMover::OnPressed() {
  if (isDown) return;
  transform()->SetLocalScale({1.2f * startLocalScale.x, 1.2f * startLocalScale.y, 1});
  Click(SoundDefine::Wisp);
  StopRoutine("delayShowArrowCo");
  ArrowOff();
  isDishMoving = false;
  isDown = true;
}

void C_WispMover::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& t : mh_rays) out.push_back(t.get());
}

// Stops the bobbing once, on the stroke that leaves the dish. curDish is kept, because a sponge
// let go beside a fully soaped dish must still pass that dish to the tap.
void C_WispMover::OnNoHit(bool) {
  if (!isDishMoving) return;
  isDishMoving = false;
  if (curDish) curDish->StopMoveOnLeaveWash();
}

// _bubleCount is the index of the next bubble to lay and wraps to 0 at the end of the list; _count
// is how many this dish has had, at most n. At kBubbles the dish is full: no more are laid, but it
// still bobs under the sponge.
ScrubTool::Stroke C_WispMover::OnHit(engine::GameObject* hit, engine::Transform*, vec3 at) {
  auto* dish = hit->GetComponent<C_Dishes_0>();
  if (!dish) return Stroke::Ignored;
  curDish = dish;
  const int n = static_cast<int>(c_buble.size());
  if (_count < kBubbles && n > 0) {
    if (dusts) dusts->Show(at, true, 0.4f);
    StartLoop(WorkLoop::Soaping);
    if (auto& b = c_buble[size_t(_bubleCount)]) {
      b->transform()->SetParent(dish->transform(), true);
      b->ActivBuble(at);
    }
    if (++_bubleCount >= n) _bubleCount = 0;
    _count = std::min(_count + 1, n);
    if (_count == kBubbles) C_Particle::f_ActivParticle(hit->transform()->position(), -1, true);
    if (_count <= kBubbles && processBar) processBar->Fill(float(_count) / kBubbles, true);
  }
  if (!isDishMoving) {
    dish->MoveOnWash();
    isDishMoving = true;
  }
  return Stroke::Worked;
}

void C_WispMover::OnMouseUp() {
  isDishMoving = false;
  isDown = false;
  ScrubTool::OnMouseUp();
}

// Glides home at the present depth and takes firstPos whole only at the end. _activ comes back
// there only if the dish still needs bubbles; after a full one the sponge stays off until the next
// dish has slid in.
void C_WispMover::OnReleased() {
  _activ = false;
  Click(SoundDefine::ReturnItem);
  engine::Ref<C_WispMover> self = this;
  home_ = engine::DOMove(transform(), {firstPos.x, firstPos.y, transform()->position().z}, 0.7f)
              .OnComplete([self] {
                if (!self) return;
                self->transform()->SetPosition(self->firstPos);
                if (self->_count >= kBubbles) return;
                ArrowOn(self->gameObject());
                self->_activ = true;
              });
  engine::DOLocalRotate(transform(), vec3(0), 0.7f);
  engine::DOScale(transform(), startLocalScale, 0.7f);
  Click(SoundDefine::Wisp);
  // This has to come before curDish is cleared: the manager gets the dish from here, and
  // ActivWater does nothing without one.
  if (_count >= kBubbles && c_dishesMananger) c_dishesMananger->ActivCrane(curDish.get());
  if (curDish) {
    curDish->StopMoveOnLeaveWash();
    curDish = nullptr;
  }
}

// ---- a rack dish ----

void C_Dishes_1::Awake() {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_Dishes_1::StartGame() {
  StopAllRoutines();
  placed_ = false;
  isDown = false;
  if (mh_parent) transform()->SetParent(mh_parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale({startScale, startScale, 1});
  // IEUsed lowers the back's z, so a replay first puts it back to its starting 0.05.
  if (mh_back) {
    vec3 l = mh_back->localPosition();
    mh_back->SetLocalPosition({l.x, l.y, 0.05f});
  }
  _zStart = transform()->position().z;
  _activ = false;
  if (c_target) c_target->StartGame();
}

// The slot is noted even for a dish in the hand, so a miss sends it to the slot it has now and not
// to the one it was taken from.
void C_Dishes_1::AcrivDishes(engine::Transform* pos) {
  _usedPos = pos;
  SlotColumn::SendToSlot(this, placed_ || isDown, &C_Dishes_1::IEActiv);
}

engine::Routine C_Dishes_1::IEActiv() {
  co_await SlotColumn::SlideTo(transform(), _usedPos.get(), ac_startX, 2);
  _activ = true;
}

void C_Dishes_1::OnGrab() {
  StopRoutine("IEActiv");  // the slide would pull it out of the hand
  Click(SoundDefine::DishesTake);
  transform()->SetLocalScale({1, 1, 1});
  if (!c_target) return;
  engine::SpriteRef own = spriteRenderer ? spriteRenderer->sprite : nullptr;
  auto* back = mh_back ? mh_back->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (back)
    c_target->ActivGame(own, back->sprite, mh_back->localPosition());
  else
    c_target->ActivGame(own, nullptr, vec3(0));
}

void C_Dishes_1::OnFollow(vec2 finger) { transform()->SetPosition({finger.x, finger.y, kHeldZ}); }

void C_Dishes_1::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("dishes_1"));
  if (c_target) c_target->DiactiGame();
}

RayProbe C_Dishes_1::DropProbe() const {
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(transform()->position(), box, transform()->forward(),
                        MoverKit::MatchName(nameTarget));
}

void C_Dishes_1::OnHit(const engine::RaycastHit&) {
  // IEUsed reads c_target without a test, so a dish with no place is turned back here.
  if (!c_target) {
    OnMiss();
    return;
  }
  C_Particle::f_ActivParticle(transform()->position(), 0.01f, false);
  // Types 1, 2 and 3 play the SoundDefine values 25, 26 and 27, so those three must keep their
  // numbers; another type makes no sound here.
  if (type >= 1 && type <= 3) Click(static_cast<SoundDefine>(24 + type));
  // Set before the flight, not at its end: another dish may land meanwhile and refill the column,
  // and AcrivDishes must then report this one as placed.
  placed_ = true;
  _activ = false;
  StartRoutine("IEUsed", IEUsed());
}

void C_Dishes_1::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

void C_Dishes_1::OnLanded() {
  if (c_dishesPanel) c_dishesPanel->NextDishes(nullptr, this);
}

engine::Routine C_Dishes_1::IEUsed() {
  _activ = false;
  const vec3 goal = c_target->ChangePos();
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(goal), 1);
  if (mh_back && c_dishesPanel) {
    const vec3 l = mh_back->localPosition();
    // ZPos grows by 0.002 with each call, so the backs all get different local depths: from 0.05
    // the first goes to 0.048, the second to 0.046, the third to 0.044.
    mh_back->SetLocalPosition({l.x, l.y, l.z - c_dishesPanel->ZPos()});
  }
  co_await MoverKit::Motion(5, [this, goal](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), goal.z});
  });
  if (c_target) transform()->SetParent(c_target->transform());
  GameUtil::DoScale(transform(), 1, 0.9f, 0.2f, 2);
  Landed();
}

engine::Routine C_Dishes_1::IEReturn() {
  Click(SoundDefine::ReturnItem);
  _activ = false;
  const vec3 to = _usedPos ? _usedPos->position() : transform()->position();
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(transform()->position()), vec2(to));
  transform()->SetLocalScale({startScale, startScale, 1});
  co_await MoverKit::Motion(2, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  _activ = true;
  const vec3 p = transform()->position();
  transform()->SetPosition({p.x, p.y, _zStart});
}

// ---- the dish panel ----

void C_DishesPanel::StartGame() {
  _zPosDishes = 0;
  SlotColumn::Deal(c_dishes, mh_point, l_allDishes, l_usedDishes, l_point);
  _count = static_cast<int>(c_dishes.size());
}

void C_DishesPanel::NextDishes(engine::Transform*, C_Dishes_1* dishes) {
  if (chanTf) {
    engine::Tweens::Kill(chanTf.get(), true);  // a squash from the middle of one would stay
    GameUtil::DoScale(chanTf.get(), 1.05f, 0.95f, 0.2f, 2);
  }
  if (--_count <= 0) {
    if (c_dishesMananger) c_dishesMananger->Win();
    return;
  }
  SlotColumn::Refill(dishes, l_allDishes, l_usedDishes, l_point);
}

float C_DishesPanel::ZPos() { return _zPosDishes += 0.002f; }

// ---- the chore ----

void C_DishesMananger::Awake() {
  if (C_Preloader* p = C_Preloader::mc_this.get()) blur = p->blur;
  // Update takes an active but stopped botNuocPs as the end of the water, so it has to begin
  // hidden, or StopWater would run before any washing.
  Hide(botNuocPs.get());
  Hide(botXaPhongPs.get());
  Hide(lapLanhPs.get());
}

void C_DishesMananger::StartGame() {
  StopAllRoutines();
  RestoreCover();
  _countBuble = 0;
  // Each play counts its own dishes (a second start would otherwise find none left).
  _countDishes_0 = std::min<int>(kDishes, static_cast<int>(c_dishes_0.size()));
  if (mh_dishesLevel.size() > 0 && mh_dishesLevel[0]) mh_dishesLevel[0]->SetActive(true);
  if (mh_dishesLevel.size() > 1 && mh_dishesLevel[1]) mh_dishesLevel[1]->SetActive(false);
  if (mh_particleClear) mh_particleClear->SetActive(false);
  for (auto& r : mh_waterSpriteRenderer)
    if (r) r->sprite = nullptr;
  SetArm(0);
  if (c_wispMover) c_wispMover->ActivGame();
  l_dishes_0.clear();
  for (auto& d : c_dishes_0) {
    if (!d) continue;
    d->StartGame();
    l_dishes_0.push_back(d);
  }
  ActivDishes_0();
  if (mh_arm && handSprites)
    if (engine::SpriteRef sp = handSprites->PickedHand())
      if (auto* r = mh_arm->GetComponent<engine::SpriteRenderer>()) r->sprite = sp;
}

void C_DishesMananger::SetArm(float t) {
  armT_ = t;
  if (!mh_arm) return;
  vec3 l = mh_arm->localPosition();
  l.y = ac_armMuve.Evaluate(t);
  mh_arm->SetLocalPosition(l);
}

// Draws a dish but leaves it in the list: _idDishes_0 stays its index until IEClear erases it, so
// l_dishes_0 must not change while a dish is being washed. The stage ends when the count is used
// up or the list is empty, whichever comes first.
void C_DishesMananger::ActivDishes_0() {
  if (_countDishes_0 > 0 && !l_dishes_0.empty()) {
    _idDishes_0 = engine::Random::Range(0, static_cast<int>(l_dishes_0.size()));
    if (auto& d = l_dishes_0[size_t(_idDishes_0)]) d->ActivGame();
    if (c_wispMover) c_wispMover->Reloadet();
    return;
  }
  if (c_wispMover) c_wispMover->OutScreen();
  StartRoutine("IENextLevel", IENextLevel());
}

void C_DishesMananger::ActivCrane(C_Dishes_0* dish) {
  if (c_krane) c_krane->ActivKrane();
  curDish = dish;
}

void C_DishesMananger::ActivWater() {
  if (!curDish) return;
  curDish->MoveOnWash();
  for (auto* ps : {botNuocPs.get(), botXaPhongPs.get()}) {
    if (!ps) continue;
    if (ps->isStopped()) ps->transform()->SetParent(curDish->transform());
    GameUtil::PlayFxLocalPos(ps, vec3(0), false);
  }
  if (C_SaundMananger::f_SaundLevelLong(WorkLoop::Water, 1)) watering_ = true;
  if (size_t(_idDishes_0) < l_dishes_0.size() && l_dishes_0[size_t(_idDishes_0)])
    l_dishes_0[size_t(_idDishes_0)]->Used();
  // This is still the number laid on this dish, as the sponge's count is reset only when the next
  // one comes. Each cleared bubble calls AddCount once; with 3 bubbles the third call brings 1
  // down to 0 and stops the bobbing.
  _countBuble = c_wispMover ? c_wispMover->_count : 0;
  for (int i = 0; i < _countBuble && i < int(c_buble.size()); ++i)
    if (c_buble[size_t(i)]) c_buble[size_t(i)]->ClearBuble();
  ReloadedWater();
}

void C_DishesMananger::ReloadedWater() { StartRoutine("IEActivWater", IEActivWater()); }

// Shows 8 pictures a second, over and over, until StopWater ends it. n is the shorter list, so one
// index suits both; with 5 pictures t runs from 0 to 4 in half a second and starts again.
engine::Routine C_DishesMananger::IEActivWater() {
  const int n = static_cast<int>(std::min(ms_waterSprite_0.size(), ms_waterSprite_1.size()));
  for (;;) {
    for (float t = 0; t < n - 1;) {
      t += 8 * engine::Time::deltaTime;
      const int i = static_cast<int>(t);
      if (i <= n - 1)  // a long frame past the last picture holds the last one
        for (size_t k = 0; k < 2 && k < mh_waterSpriteRenderer.size(); ++k)
          if (mh_waterSpriteRenderer[k])
            mh_waterSpriteRenderer[k]->sprite = (k == 0 ? ms_waterSprite_0 : ms_waterSprite_1)[i];
      co_await engine::NextFrame{};
    }
    // With fewer than two pictures the inner loop never runs, and this wait is what keeps the
    // outer one from spinning inside a single frame.
    if (n < 2) co_await engine::NextFrame{};
  }
}

void C_DishesMananger::AddCount() {
  if (--_countBuble == 0 && curDish) curDish->StopMoveOnLeaveWash();
}

// The effect's own end is the cue that the water is over. StopWater hides the object, which makes
// this test false from the next frame on, so one washing is ended once.
void C_DishesMananger::Update() {
  if (botNuocPs && botNuocPs->gameObject()->activeSelf() && botNuocPs->isStopped()) StopWater();
}

void C_DishesMananger::StopWater() {
  Hide(botNuocPs.get());
  Hide(botXaPhongPs.get());
  if (lapLanhPs && curDish) {
    if (lapLanhPs->isStopped()) lapLanhPs->transform()->SetParent(curDish->transform());
    GameUtil::PlayFxLocalPos(lapLanhPs.get(), vec3(0), false);
  }
  // Stopped before the pictures are blanked, or the routine would put one back on the next frame.
  StopRoutine("IEActivWater");
  if (watering_) {
    watering_ = false;
    C_SaundMananger::f_SaundLongDone();
  }
  for (auto& r : mh_waterSpriteRenderer)
    if (r) r->sprite = nullptr;
  if (c_krane) c_krane->DiactivCrane();
  Click(SoundDefine::DishesClear);
  if (mh_particleClear) mh_particleClear->SetActive(true);
  StartRoutine("IEClear", IEClear());
}

engine::Routine C_DishesMananger::IEClear() {
  co_await MoverKit::Motion(0.7f, [](float) {});
  if (mh_particleClear) mh_particleClear->SetActive(false);
  if (size_t(_idDishes_0) < l_dishes_0.size()) {
    // From here the dish can be dragged, though the arm has yet to rise. It leaves l_dishes_0 so
    // that it is not drawn again, while c_dishes_0 keeps it for a replay.
    if (auto& d = l_dishes_0[size_t(_idDishes_0)]) d->_clear = true;
    l_dishes_0.erase(l_dishes_0.begin() + _idDishes_0);
  }
  --_countDishes_0;
  ActivArm();
}

void C_DishesMananger::ActivArm() { StartRoutine("IEActivArm", IEActivArm()); }

engine::Routine C_DishesMananger::IEActivArm() {
  co_await MoverKit::Motion(1, [this](float t) { SetArm(t); });
}

void C_DishesMananger::DiactivArm() {
  StopRoutine("IEActivArm");
  StartRoutine("IEDiactivArm", IEDiactivArm());
}

// Caught at 0.4 on its way up, the arm goes back in 0.4 s instead of jumping to 1 first. At 0 the
// loop is skipped and the next dish comes at once.
engine::Routine C_DishesMananger::IEDiactivArm() {
  // From where the arm is: it may not have risen all the way yet.
  for (float t = armT_; t > 0;) {
    t -= engine::Time::deltaTime;
    SetArm(std::max(t, 0.0f));
    if (t > 0) co_await engine::NextFrame{};
  }
  ActivDishes_0();
}

// Alpha changes by 0.5 a second, so it takes 2 s to black and 2 s back, and the two sets of dishes
// are swapped in between, where the cover hides it. Without a cover the same time passes and the
// swap still happens.
engine::Routine C_DishesMananger::IENextLevel() {
  C_Particle::f_ActivParticle(vec3(0), 0, true);
  fading_ = true;
  if (blur) {
    coverColor_ = blur->color;
    blur->gameObject()->SetActive(true);
  }
  engine::Color c(0, 0, 0, 0);
  while (c.a < 1) {
    if (blur) blur->color = c;
    c.a += 0.5f * engine::Time::deltaTime;
    co_await engine::NextFrame{};
  }
  if (blur) blur->color = engine::Color(0, 0, 0, 1);
  if (mh_dishesLevel.size() > 0 && mh_dishesLevel[0]) mh_dishesLevel[0]->SetActive(false);
  if (mh_dishesLevel.size() > 1 && mh_dishesLevel[1]) mh_dishesLevel[1]->SetActive(true);
  if (c_dishesPanel) c_dishesPanel->StartGame();
  if (C_Particle* p = C_Particle::mc_thic.get()) p->f_DoneWork();
  while (c.a > 0) {
    c.a -= 0.5f * engine::Time::deltaTime;
    if (blur) blur->color = c;
    co_await engine::NextFrame{};
  }
  RestoreCover();
}

void C_DishesMananger::RestoreCover() {
  // StartGame, OnDisable and the end of the fade all call this; the flag limits it to a fade that
  // has begun, since only then does coverColor_ hold the cover's colour.
  if (!fading_) return;
  fading_ = false;
  // The cover is the game's own: it goes back to its colour, hidden, for the next fade.
  if (blur) {
    blur->color = coverColor_;
    blur->gameObject()->SetActive(false);
  }
}

void C_DishesMananger::OnDisable() {
  RestoreCover();
  if (watering_) {
    watering_ = false;
    C_SaundMananger::f_SaundLongDone();
  }
}

void C_DishesMananger::Win() {
  OnDoneLevel();
  StartRoutine("IEWin", IEWin());
}

engine::Routine C_DishesMananger::IEWin() { co_await IELevelDone(c_remuveHauseLevel.get()); }

ENGINE_COMPONENT(C_Buble, c_dishesMananger, mh_buble, mh_spriteRenderer, ms_sprite, ac_activBuble,
                 ac_workBuble);
ENGINE_COMPONENT(C_Dishes_0, c_dishesMananger, c_wispMover, mh_mudSpriteRenderer, ms_mudSprite_0,
                 ms_mudSprite_1, ac_startMove, ac_returnX, ac_returnY, ac_usedY);
ENGINE_COMPONENT(C_Krane, c_dishesMananger, ac_work);
ENGINE_COMPONENT(C_WispMover, c_dishesMananger, c_buble, mh_rays, ac_startPosX, ac_returnPosX,
                 ac_returnPosY, processBar, dusts, activeDishCnt);
ENGINE_COMPONENT(C_Dishes_1, c_dishesPanel, c_target, mh_parent, mh_back, ac_startX, ac_returnX,
                 ac_returnY, nameTarget, startScale, usedX, usedY);
// "type" names the component in a layout, so the dish's kind is written "dishType".
static const bool kDishType = [] {
  // What Find returns is used without a test, so this must stay below the registration of
  // C_Dishes_1; such statics in one source file are initialised from top to bottom.
  auto* t = const_cast<engine::ComponentType*>(engine::TypeRegistry::Find(typeid(C_Dishes_1)));
  engine::TypeBuilder<C_Dishes_1>(*t).Field("dishType", &C_Dishes_1::type);
  return true;
}();
ENGINE_COMPONENT(C_DishesPanel, c_dishesMananger, c_dishes, mh_point, chanTf);
ENGINE_DERIVED_COMPONENT(C_DishesMananger, LevelsManagerBase, c_wispMover, c_dishes_0, c_buble,
                         c_krane, c_dishesPanel, c_remuveHauseLevel, mh_dishesLevel,
                         mh_particleClear, mh_arm, mh_waterSpriteRenderer, ms_waterSprite_0,
                         ms_waterSprite_1, ac_armMuve, handSprites, botNuocPs, botXaPhongPs,
                         lapLanhPs);
