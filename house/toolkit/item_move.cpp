/*
 * Carries an item through one drag: it enters, is grabbed, follows the finger, and on release
 * either hops to a slot of its target or flies back. OnCreated records the resting pose that
 * ActiveGame restores, and each StartGame records startPos, the world position that a failed drop
 * returns to. The release lowers the item to its start depth for the probe, and the hit and miss
 * handlers then raise it back to the held depth. Tween callbacks finish each flight, so the
 * landing effects and the report come only after the movement ends.
 */
#include "house/toolkit/item_move.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/mover_kit.h"

using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

C_Arrows* Arrows() { return C_Arrows::mc_this.get(); }
}  // namespace

void ItemMove::OnCreated() {
  // These values must be taken before anything moves, scales or re-parents the item, because
  // ActiveGame puts it back to exactly this state.
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
  firstLocalPos = transform()->localPosition();
  firstParent = transform()->parent();
}

void ItemMove::ActiveGame() {
  active = false;
  isDown = false;
  // The parent goes first, since the scale, rotation and position below are local to it.
  transform()->SetParent(firstParent.get());
  transform()->SetLocalScale(firstScale);
  transform()->SetLocalRotation(kIdentity);
  transform()->SetLocalPosition(firstLocalPos);
}

void ItemMove::Setup(IItemDoneMove* doneMove, bool arrowTarget) {
  iDoneMove = doneMove;
  active = false;
  isDown = false;
  arrowOnTarget = arrowTarget;
  if (target) target->StartGame();
  transform()->SetLocalRotation(kIdentity);
}

void ItemMove::StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget) {
  Setup(doneMove, arrowTarget);
  // The tween may outlive the item, so its callback checks a reference instead of using a bare
  // this.
  engine::Ref<ItemMove> self = this;
  if (isMove) {
    // The item slides to its parent's origin. startPos is read and active set only on arrival, so
    // a drop never returns it to a point halfway along the slide.
    engine::DOLocalMove(transform(), vec3(0), 0.5f).OnComplete([self] {
      if (!self) return;
      if (self->arrowOnThis && Arrows()) Arrows()->f_ActivArrow(self->gameObject(), 1.2f, 2);
      self->startPos = self->transform()->position();
      self->active = true;
    });
  } else {
    transform()->SetLocalPosition(vec3(0));
    // Four legs of 0.25 s make two full pulses in one second; the even count brings the scale back
    // to firstScale.
    engine::DOScale(transform(), firstScale * 1.2f, 0.25f)
        .SetLoops(4, engine::LoopType::Yoyo)
        .OnComplete([self] {
          if (!self) return;
          self->startPos = self->transform()->position();
          self->active = true;
        });
  }
}

void ItemMove::StartGame(IItemDoneMove* doneMove, bool arrowTarget) {
  Setup(doneMove, arrowTarget);
  transform()->SetLocalPosition(vec3(0));
  startPos = transform()->position();
  active = true;
}

void ItemMove::OnTouchPress() { Grab(); }
void ItemMove::OnTouchDrag() { Follow(); }
// A release always switches the target's highlight off, also for an item that stopped taking
// touches while it was held: nothing is left blinking.
void ItemMove::OnTouchRelease() {
  // Read before Drop, because Return and Used both clear active and would make a normal release
  // look like one from an item that had stopped taking touches.
  const bool taking = active;
  Drop();
  if (!taking && target) target->DiactiGame();
}

void ItemMove::OnGrab() {
  vec3 p = transform()->position();
  engine::vec2 touch = MoverKit::PointerWorld();
  // Keeps the gap between finger and item, so the item does not jump to centre itself under the
  // finger.
  offset = p - vec3(touch, 0);
  if (zOnDrag != 0) p.z = zOnDrag;
  transform()->SetPosition(p);
  // Return compares against this point to tell a mere tap from a real drag.
  posOnPress = p;
  transform()->SetLocalScale(scaleOnDown != 0 ? vec3(scaleOnDown) : firstScale * 1.5f);
  transform()->SetRotation(kIdentity);
  if (target) target->ActivGame();
  if (soundTakeItem == SoundDefine::None)
    C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  // This parks every arrow, so it must come before the target's arrow is placed; the other way
  // round, the new hint would vanish at once.
  if (arrowOnThis && Arrows()) Arrows()->f_DiectivArrow();
  if (arrowOnTarget && target && Arrows())
    Arrows()->f_ActivArrow(target->gameObject(), arrowOnTargetY, 2);
}

void ItemMove::OnFollow(engine::vec2 finger) {
  vec3 p = transform()->position();
  p.x = finger.x + offset.x;
  p.y = finger.y + offset.y;
  if (zOnDrag != 0) p.z = zOnDrag;
  transform()->SetPosition(p);
}

RayProbe ItemMove::DropProbe() const {
  engine::vec2 box = boxCollider ? engine::vec2(boxCollider->size) : engine::vec2(0);
  vec3 c = transform()->position();
  c.z -= 2;
  return RayProbe::Five(c, box, transform()->forward(), MoverKit::MatchName(collideName));
}

RayProbe ItemMove::DropProbeWhere(std::function<bool(const engine::RaycastHit&)> free) const {
  // The qualified name skips virtual dispatch: a derived DropProbe that calls this method would
  // otherwise call itself without end.
  RayProbe p = ItemMove::DropProbe();
  p.match = [name = collideName, free = std::move(free)](const engine::RaycastHit& h) {
    // The name is tested first, so `free` is asked only about colliders that bear the right one.
    return h.gameObject && h.gameObject->name == name && free(h);
  };
  return p;
}

int ItemMove::Probe() const { return DropProbe().Cast(); }

// The probe runs at the start depth; the item keeps its held depth for the flight or return.
void ItemMove::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, itemName);
  // With a fixed held scale the item keeps that size here; Return restores the first scale, and
  // Used changes it only when scaleOnUsed is set.
  if (scaleOnDown == 0) transform()->SetLocalScale(firstScale);
  if (arrowOnTarget && Arrows()) Arrows()->f_DiectivArrow();
  LowerToStartDepth();
}

void ItemMove::LowerToStartDepth() {
  vec3 p = transform()->position();
  heldZ_ = p.z;
  p.z = startPos.z;
  transform()->SetPosition(p);
}

void ItemMove::RestoreHeldDepth() {
  vec3 p = transform()->position();
  p.z = heldZ_;
  transform()->SetPosition(p);
}

void ItemMove::OnHit(const engine::RaycastHit&) {
  // A landing needs its target's slot; without a target the item only flies back.
  if (!target) {
    OnMiss();
    return;
  }
  // Re-parented before the flight starts, so the new parent is already in place while the
  // world-space tweens run.
  if (newParent) transform()->SetParent(newParent.get());
  RestoreHeldDepth();
  // ChangePos returns the current slot and then moves the highlight to the next one, so call it
  // once per landing; a second call would use up another slot.
  Used(target->ChangePos());
  target->DiactiGame();
}

void ItemMove::OnMiss() {
  if (target) target->DiactiGame();
  RestoreHeldDepth();
  Return();
}

void ItemMove::OnReturned() {
  // The flight back keeps the held depth, so this also restores the original z.
  transform()->SetPosition(startPos);
  OnCompleteReturn();
}

void ItemMove::OnLanded() {
  // The stars bring their own chime only when no landing sound is set, so the two never play
  // together.
  if (hasDefaultPsAtComplete)
    C_Particle::f_ActivParticle(transform()->position(), 0, soundDefine == SoundDefine::None);
  if (soundDefine != SoundDefine::None) C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  OnCompleteUsed();
  // The report comes last, when the effects and the squash have already been started.
  if (IItemDoneMove* r = iDoneMove.get()) r->ItemDoneMove();
}

void ItemMove::Return() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  active = false;
  transform()->SetLocalRotation(kIdentity);
  if (scaleOnDown != 0) transform()->SetLocalScale(firstScale);
  vec3 p = transform()->position();
  // An item let go less than 0.5 from where it was grabbed, in both x and y, gets a flight of zero
  // length; any other takes one second.
  const bool near = std::abs(p.x - posOnPress.x) < 0.5f && std::abs(p.y - posOnPress.y) < 0.5f;
  engine::Ref<ItemMove> self = this;
  engine::DOMove(transform(), vec3(startPos.x, startPos.y, p.z), near ? 0.0f : 1.0f)
      .OnComplete([self] {
        if (self) self->Returned();
      });
}

void ItemMove::Used(vec3 posTarget) {
  transform()->SetRotation(kIdentity);
  active = false;
  if (scaleOnUsed != 0) transform()->SetLocalScale(vec3(scaleOnUsed));
  engine::Transform* tf = transform();
  engine::Ref<ItemMove> self = this;
  engine::Tween rise =
      engine::DOMoveY(tf, tf->position().y + jump, 0.3f).OnComplete([self, posTarget] {
        if (!self) return;
        vec3 p = self->transform()->position();
        // The depth changes at the top of the hop, between rising and falling. Without a level
        // manager, the target's own z is used.
        p.z = posTarget.z + (self->mLevelManager ? self->mLevelManager->ZIndex() : 0.0f);
        self->transform()->SetPosition(p);
      });
  // x runs for the whole 0.6 s while y rises for 0.3 s and then falls for 0.3 s. From y 0 with
  // jump 1 and a target at -2, the item climbs to 1 and drops to -2. The insert time must match
  // the length of the rise, or the two y tweens would overlap or leave a gap.
  engine::Tweens::Sequence()
      .Append(engine::DOMoveX(tf, posTarget.x, 0.6f))
      .Join(rise)
      .Insert(0.3f, engine::DOMoveY(tf, posTarget.y, 0.3f))
      .SetTarget(tf)
      .OnComplete([self] {
        if (self) self->Landed();
      });
}

void ItemMove::OnCompleteUsed() {
  if (targetParent) {
    // With newParent set, OnHit has already placed the item under it, and that parent is kept.
    if (!newParent) transform()->SetParent(targetParent.get());
    vec3 s = transform()->localScale();
    // Sign makes the squash work on mirrored items too: a y scale of 1 goes to 0.9 and one of -1
    // to -0.9, where plain subtraction would stretch the latter to -1.1.
    GameUtil::DoScale(transform(), s.x, s.y - 0.1f * Sign(s.y), 0.2f, 2);
    GameUtil::DoScale(targetParent.get(), parentScaleX, parentScaleY, 0.2f, 2);
  } else {
    vec3 s = transform()->localScale();
    GameUtil::DoScale(transform(), s.x + 0.05f * Sign(s.x), s.y - 0.05f * Sign(s.y), 0.2f, 2);
  }
}

// The fields left out are run-time state, filled in by OnCreated, StartGame and the drag itself.
ENGINE_COMPONENT(ItemMove, target, jump, itemName, arrowOnThis, collideName, arrowOnTargetY,
                 zOnDrag, newParent, scaleOnDown, scaleOnUsed, targetParent, parentScaleX,
                 parentScaleY, soundDefine, soundTakeItem, hasDefaultPsAtComplete, mLevelManager);
