/*
 * Drives the products and the fridge that counts them. The fridge deals products to slots, and
 * AcrivDishes gives each its _usedPos, which serves both as the goal of the slide in and as the
 * place to return to after a miss. A hit sets placed_, flies the product to the target and reports
 * through OnLanded to NextProduct. That call either refills the column or, after the last product,
 * starts the win. _activ opens a product to touches and stays false while it flies or returns.
 */
#include "chores/kitchen_room_cabinet/c_fridge_mananger.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/slot_column.h"

using engine::vec2;
using engine::vec3;

// ---- a product ----

void C_ProductMove::Awake() { boxCollider = GetComponent<engine::BoxCollider>(); }

void C_ProductMove::StartGame() {
  // A slide or flight left from an earlier round would go on moving the product after the reset
  // below.
  StopAllRoutines();
  placed_ = false;
  mouseDowned = false;
  if (mh_shadow) mh_shadow->SetActive(false);
  if (mh_parent) transform()->SetParent(mh_parent->transform());
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalScale({kSlotScale, kSlotScale, 1});
  // The world depth at rest, read once the product sits in its holder. Dragging overwrites z with
  // kHeldZ, and IEReturn puts this value back.
  _zStart = transform()->position().z;
  _activ = false;
  if (c_target) c_target->StartGame();
}

void C_ProductMove::AcrivDishes(engine::Transform* pos) {
  // Noted before the check below, so a product that is in the hand still learns its new slot and a
  // later miss returns it there.
  _usedPos = pos;
  SlotColumn::SendToSlot(this, placed_ || mouseDowned, &C_ProductMove::IEActiv);
}

engine::Routine C_ProductMove::IEActiv() {
  co_await SlotColumn::SlideTo(transform(), _usedPos.get(), ac_startX, 2);
  _activ = true;
}

void C_ProductMove::OnGrab() {
  StopRoutine("IEActiv");  // the slide would pull it out of the hand
  C_SaundMananger::f_SaundLevelClick(SoundDefine::FridgeTake, 1);
  transform()->SetLocalScale({1, 1, 1});
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_ProductMove::OnFollow(vec2 finger) {
  // Sent from the follow step, so one drag can post it many times.
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("fridge"));
  transform()->SetPosition({finger.x, finger.y, kHeldZ});
}

RayProbe C_ProductMove::DropProbe() const {
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(transform()->position(), box, transform()->forward(),
                        MoverKit::MatchName(targetName));
}

void C_ProductMove::OnHit(const engine::RaycastHit&) {
  if (c_target) c_target->DiactiGame();
  // IEUsed asks the target for its goal without a check, so a product with no target is handled as
  // a miss and goes back to its slot.
  if (!c_target) {
    OnMiss();
    return;
  }
  C_Particle::f_ActivParticle(transform()->position(), 0, false);
  static const SoundDefine kDrop[] = {SoundDefine::sx_food, SoundDefine::sx_egg,
                                      SoundDefine::sx_bottle, SoundDefine::sx_can};
  // The kinds count from 1 and the table from 0: type 3 reads entry 2, the bottle. A type outside
  // 1 to 4 plays no drop sound.
  if (type >= 1 && type <= 4) C_SaundMananger::f_SaundLevelClick(kDrop[type - 1], 1);
  // Set before the flight starts, so a slot sent during it is noted but does not pull the product
  // away from the shelf.
  placed_ = true;
  _activ = false;
  StartRoutine("IEUsed", IEUsed());
}

void C_ProductMove::OnMiss() {
  if (c_target) c_target->DiactiGame();
  StartRoutine("IEReturn", IEReturn());
}

void C_ProductMove::OnLanded() {
  if (IFridgeRefill* m = c_fridgeMananger.get()) m->NextProduct(_usedPos.get(), this);
}

engine::Routine C_ProductMove::IEUsed() {
  _activ = false;
  // The goal is asked for once and copied into the lambda, so the curves and the depth keep to the
  // same point for the whole flight.
  const vec3 goal = c_target->ChangePos();
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(goal), 1);
  co_await MoverKit::Motion(4, [this, goal](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), goal.z});
  });
  C_SaundMananger::f_SaundLevelClick(SoundDefine::FridgeDrop, 1);
  if (mh_shadow) mh_shadow->SetActive(true);
  if (c_target) transform()->SetParent(c_target->transform());
  GameUtil::DoScale(transform(), 1.1f, 0.9f, 0.2f, 2);
  Landed();
}

engine::Routine C_ProductMove::IEReturn() {
  _activ = false;
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  // A product that was never sent to a slot has its own position as the goal and stays where it
  // is.
  const vec3 to = _usedPos ? _usedPos->position() : transform()->position();
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(transform()->position()), vec2(to));
  transform()->SetLocalScale({kSlotScale, kSlotScale, 1});
  // Only x and y glide; z stays at the held depth until the end, when _zStart is restored.
  co_await MoverKit::Motion(2, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  _activ = true;
  const vec3 p = transform()->position();
  transform()->SetPosition({p.x, p.y, _zStart});
}

// ---- the fridge ----

void C_FridgeMananger::StartGame() {
  StopAllRoutines();
  SlotColumn::Deal(c_product, mh_point, l_allProduct, l_usedProduct, l_point);
  _count = static_cast<int>(c_product.size());
}

void C_FridgeMananger::NextProduct(engine::Transform*, C_ProductMove* product) {
  if (tuLanhTf) {
    engine::Tweens::Kill(tuLanhTf.get(), true);  // a squash from the middle of one would stay
    GameUtil::DoScale(tuLanhTf.get(), 1.05f, 0.95f, 0.2f, 2);
  }
  // With six products the first five landings go on to Refill; the sixth brings the count to 0 and
  // returns before it, as nothing is left to deal.
  if (--_count <= 0) {
    OnDoneLevel();
    StartRoutine("IEWin", IEWin());
    return;
  }
  SlotColumn::Refill(product, l_allProduct, l_usedProduct, l_point);
}

engine::Routine C_FridgeMananger::IEWin() {
  engine::Log::Info("Fridge 1");
  // The screen runs as a routine of its own, and IEWin waits on its handle between the log lines.
  engine::RoutineHandle screen = StartRoutine(IELevelDone(c_remuveHauseLevel.get()));
  engine::Log::Info("Fridge 2");
  co_await screen;
  engine::Log::Info("Fridge 3");
  engine::Log::Info("Fridge 4");
}

ENGINE_COMPONENT(C_ProductMove, c_fridgeMananger, c_target, mh_parent, mh_shadow, ac_startX,
                 ac_returnX, ac_returnY, usedX, usedY, targetName);
// "type" names the component in a layout, so the product's kind is written "productType".
static const bool kProductType = [] {
  // The result of Find is dereferenced at once, so C_ProductMove must be registered by then.
  // Statics in one source file are initialised in order of definition: keep this below its
  // ENGINE_COMPONENT line.
  auto* t = const_cast<engine::ComponentType*>(engine::TypeRegistry::Find(typeid(C_ProductMove)));
  engine::TypeBuilder<C_ProductMove>(*t).Field("productType", &C_ProductMove::type);
  return true;
}();
ENGINE_DERIVED_COMPONENT(C_FridgeMananger, LevelsManagerBase, c_product, c_remuveHauseLevel,
                         mh_point, tuLanhTf);
