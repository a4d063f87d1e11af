/*
 * Carries a tool from its start holder to the hand, along with the finger, and then into its slot
 * or back to the hand. _activ decides whether it takes touches: it is off at the start and during
 * the flights, and goes on once the hand is up. OnHit starts the flight to the target and OnMiss
 * the glide home. Both flights re-aim their curves from wherever the tool was dropped.
 */
#include "chores/bedroom_loft_rooftop/c_instrument_mover.h"

#include <string>

#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

namespace {
const vec3 kMirrored(-1, 1, 1);
}

void C_InstrumentMover::Awake() {
  firstScale = transform()->localScale();
  boxCollider = GetComponent<engine::BoxCollider>();
}

void C_InstrumentMover::StartGame() {
  isDown = false;
  // The parent is set first because the zero position below is local: it puts the tool exactly on
  // its holder.
  if (mh_parentStart) transform()->SetParent(mh_parentStart->transform());
  transform()->SetLocalPosition(vec3(0));
  _activ = false;
  if (c_target) c_target->StartGame();
}

void C_InstrumentMover::AcrivInstrument(engine::GameObject* parent) {
  if (parent) transform()->SetParent(parent->transform());
  transform()->SetLocalPosition(vec3(0));
  // Read again after the change of parent, so that a grab enlarges the tool from the scale it has
  // on the hand.
  firstScale = transform()->localScale();
  StartRoutine("IEActiv", IEActiv());
}

// Draggable once the hand is up.
engine::Routine C_InstrumentMover::IEActiv() {
  co_await MoverKit::Motion(kHandRate, [](float) {});
  // Taken only after the wait, since the tool rides on the hand's holder: an earlier reading would
  // send returns to a point below the raised hand.
  _usedPos = transform()->position();
  _activ = true;
}

void C_InstrumentMover::OnGrab() {
  // Scaled from firstScale, not from the current scale, so repeated grabs do not add up: the
  // second gives 1.5 times again, not 2.25.
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_InstrumentMover::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, kDragZ});
}

void C_InstrumentMover::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("instrument_mover"));
  // Sets the scale outright, which also ends the enlargement of the grab. The next grab starts
  // from firstScale again.
  transform()->SetLocalScale(kMirrored);
  if (c_target) c_target->DiactiGame();
}

// From the probe point, looking for the collider that bears the tool's own name.
RayProbe C_InstrumentMover::DropProbe() const {
  const vec3 c = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(c, box, transform()->forward(), MoverKit::MatchName(gameObject()->name));
}

void C_InstrumentMover::OnHit(const engine::RaycastHit&) {
  if (!c_target) {  // nowhere to land: back onto the hand
    OnMiss();
    return;
  }
  C_Particle::f_ActivParticle(transform()->position(), 0.01f, true);
  StartRoutine("IEUsed", IEUsed());
}

void C_InstrumentMover::OnMiss() { StartRoutine("IEReturn", IEReturn()); }

// The hand may go down from here on, so the tool must have left the hand's holder by now. IEUsed
// gives it its new parent before it calls Landed.
void C_InstrumentMover::OnLanded() {
  if (auto* m = c_tableLoftMananger.get()) m->DiactivHand();
}

engine::Routine C_InstrumentMover::IEUsed() {
  _activ = false;
  // Asked once, before the flight, so the curves and the depth use the same point. The depth is
  // that of the target from the first step on; only x and y travel.
  const vec3 g = c_target->ChangePos();
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(g), kRise);
  co_await MoverKit::Motion(kFlightRate, [this, g](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), g.z});
  });
  // The start holder comes first as a fallback, and the slot replaces it when there is one. Either
  // way the tool is off the hand.
  if (mh_parentStart) transform()->SetParent(mh_parentStart->transform());
  engine::Transform* slot = c_target ? c_target->transform() : nullptr;
  if (slot) transform()->SetParent(slot);
  MoverKit::Squash(transform(), 1, 0.9f);
  if (slot && slot->parent()) MoverKit::Squash(slot->parent()->parent(), 1.05f, 0.95f);
  Landed();
}

// Back to where the hand held it out, in world x and y; it stays mirrored.
engine::Routine C_InstrumentMover::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  // Aimed anew each time because the drop point differs. The depth is left alone, so after a drag
  // the tool glides home at kDragZ.
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(transform()->position()), vec2(_usedPos));
  co_await MoverKit::Motion(kReturnRate, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  Returned();
}

ENGINE_COMPONENT(C_InstrumentMover, c_tableLoftMananger, c_target, mh_parentStart, mh_ray,
                 ac_returnX, ac_returnY, usedX, usedY);
