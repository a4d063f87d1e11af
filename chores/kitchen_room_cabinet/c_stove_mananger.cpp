/*
 * Takes the stove things through a drag cycle and lets one falling counter decide what comes next.
 * C_Dishes_2::StartGame puts a thing on its start point and scales it in; after a release, OnHit
 * flies it to its target and OnMiss glides it back. OnLanded hands the thing's kind to
 * C_StoveMananger::AddCount, which bounces the matching holder, brings in the pots at 0 and ends
 * the level at -2. The pots are C_Dishes_2 too, so they run through the same cycle and the same
 * counter.
 */
#include "chores/kitchen_room_cabinet/c_stove_mananger.h"

#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"

using engine::vec2;
using engine::vec3;

namespace {
const engine::quat kIdentity(1, 0, 0, 0);
}  // namespace

// ---- a stove thing ----

void C_Dishes_2::StartGame(engine::GameObject* parent) {
  StopAllRoutines();
  isDown = false;
  // Read before IEActiv starts to overwrite the scale; OnGrab and OnLetGo both work from this
  // stored size.
  firstScale = transform()->localScale();
  if (parent) {
    _startPos = parent->transform()->position();
    transform()->SetParent(parent->transform());
  }
  transform()->SetLocalPosition(vec3(0));
  transform()->SetLocalRotation(kIdentity);
  _activ = false;
  if (c_target) c_target->StartGame();
  StartRoutine("IEActiv", IEActiv());
}

engine::Routine C_Dishes_2::IEActiv() {
  co_await MoverKit::Motion(0.8f, [this](float t) {
    const float v = ac_scaleStart.Evaluate(t);
    transform()->SetLocalScale({v, v, 1});
  });
  // Touches are taken only from here on, so a grab can't set the held size while the scale-in is
  // still writing its own.
  _activ = true;
}

void C_Dishes_2::OnGrab() {
  transform()->SetLocalScale(firstScale * 1.5f);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::DishesTake, 1);
  if (c_target) c_target->ActivGame(nullptr, nullptr, vec3(0));
}

void C_Dishes_2::OnFollow(vec2 finger) {
  transform()->SetPosition({finger.x, finger.y, kHeldZ});
  transform()->SetRotation(kIdentity);
}

RayProbe C_Dishes_2::DropProbe() const {
  RayProbe p;
  p.origins = {transform()->position()};
  p.direction = transform()->forward();
  p.match = MoverKit::MatchName(targetName);
  return p;
}

void C_Dishes_2::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("stove"));
  transform()->SetLocalScale(firstScale);
}

void C_Dishes_2::OnHit(const engine::RaycastHit&) {
  // Without a target there is no goal to fly to, so even a hit sends the thing back to its start
  // point.
  if (!c_target) {
    OnMiss();
    return;
  }
  transform()->SetRotation(kIdentity);
  C_Particle::f_ActivParticle(transform()->position(), 0.01f, false);
  static const SoundDefine kDrop[] = {SoundDefine::sx_bottle, SoundDefine::sx_spoon,
                                      SoundDefine::sx_boiler};
  // Types count from 1 and the table from 0: type 2 plays kDrop[1], the spoon. A type outside 1 to
  // 3 drops silently instead of reading past the table.
  if (type >= 1 && type <= 3) C_SaundMananger::f_SaundLevelClick(kDrop[type - 1], 1);
  _activ = false;
  StartRoutine("IEUsed", IEUsed());
  c_target->DiactiGame();
}

void C_Dishes_2::OnMiss() {
  transform()->SetLocalRotation(kIdentity);
  StartRoutine("IEReturn", IEReturn());
  if (c_target) c_target->DiactiGame();
}

void C_Dishes_2::OnLanded() {
  if (IStoveCount* m = c_stoveMananger.get()) m->AddCount(dis2_belong);
}

engine::Routine C_Dishes_2::IEUsed() {
  _activ = false;
  // The goal is read once and copied into the motion, so the whole flight aims at one point. Depth
  // jumps to goal.z on the first step, while x and y follow the rewritten curves.
  const vec3 goal = c_target->ChangePos();
  MoverKit::AimFlight(usedX, usedY, vec2(transform()->position()), vec2(goal), 1);
  co_await MoverKit::Motion(5, [this, goal](float t) {
    transform()->SetPosition({usedX.Evaluate(t), usedY.Evaluate(t), goal.z});
  });
  if (c_target && c_target->transform()->parent())
    transform()->SetParent(c_target->transform()->parent());
  // A pot passes 1 for both scale factors where the other things pass 1.1 and 0.95; the bounce for
  // a pot is the one AddCount gives its holder.
  const bool pot = dis2_belong == Dish2_Belong::PotGreen || dis2_belong == Dish2_Belong::PotRed;
  GameUtil::DoScale(transform(), pot ? 1 : 1.1f, pot ? 1 : 0.95f, 0.2f, 2);
  Landed();
}

engine::Routine C_Dishes_2::IEReturn() {
  _activ = false;
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  // The curves are aimed from the drop point to the stored start point just before the glide,
  // since each release may happen somewhere else.
  MoverKit::AimReturn(ac_returnX, ac_returnY, vec2(transform()->position()), vec2(_startPos));
  co_await MoverKit::Motion(2, [this](float t) {
    transform()->SetPosition(
        {ac_returnX.Evaluate(t), ac_returnY.Evaluate(t), transform()->position().z});
  });
  Returned();
  const vec3 p = transform()->position();
  // The glide changes x and y and keeps the depth the thing was held at, -2; the start point's own
  // depth comes back only at the end.
  transform()->SetPosition({p.x, p.y, _startPos.z});
}

// ---- the stove ----

void C_StoveMananger::StartGame() {
  StopAllRoutines();
  const size_t n = c_dishes.size();
  // The pool leaves out the last thing's point: ten things give nine entries. The check for n
  // being 0 matters because n - 1 is unsigned and would wrap to a huge number.
  l_point.assign(mh_point.begin(), mh_point.begin() + std::min(mh_point.size(), n ? n - 1 : 0));
  // The first nine on the first nine points in random order; the tenth always on the tenth.
  for (size_t i = 0; i + 1 < n && !l_point.empty(); ++i) {
    const int k = engine::Random::Range(0, static_cast<int>(l_point.size()));
    if (c_dishes[i]) c_dishes[i]->StartGame(l_point[k].get());
    // A dealt point leaves the pool, so no two things draw the same entry.
    l_point.erase(l_point.begin() + k);
  }
  if (n > 0 && mh_point.size() >= n && c_dishes[n - 1])
    c_dishes[n - 1]->StartGame(mh_point[n - 1].get());
  _count = static_cast<int>(n);
}

// One counter covers both phases. With ten things, the tenth landing makes it 0 and starts the
// pots; the first pot makes it -1 and the second -2, which ends the level. The tests are for
// equality, so each of these steps fires once per round.
void C_StoveMananger::AddCount(Dish2_Belong belong) {
  --_count;
  engine::Transform* holder = nullptr;
  switch (belong) {
    case Dish2_Belong::Chai:
      holder = keChaiLoTf.get();
      break;
    case Dish2_Belong::Muoi:
      holder = keSpoonTf.get();
      break;
    case Dish2_Belong::PotGreen:
      holder = potGreenTf.get();
      break;
    case Dish2_Belong::PotRed:
      holder = potRedTf.get();
      break;
    default:
      break;
  }
  if (holder) {
    engine::Tweens::Kill(holder, true);  // a bounce from the middle of one would stay squashed
    GameUtil::DoScale(holder, 1.1f, 0.95f, 0.2f, 2);
  }
  if (_count == 0) StartRoutine("IEPotsStart", IEPotsStart());
  if (_count == -2) {
    OnDoneLevel();
    ShowLevelDone(c_remuveHauseLevel.get());
  }
  // Below 0 the landing was a pot's, which adds the pot sound; the first ten landings skip it.
  if (_count < 0) C_SaundMananger::f_SaundLevelClick(SoundDefine::Pots, 1);
}

engine::Routine C_StoveMananger::IEPotsStart() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Move, 1);
  co_await MoverKit::Motion(1.5f, [this](float t) {
    // Stops at two or at the shorter list, so a layout with fewer slides or curves is not read
    // past its end.
    for (size_t i = 0; i < 2 && i < mh_pots.size() && i < ac_potsSatrt.size(); ++i) {
      if (!mh_pots[i]) continue;
      vec3 p = mh_pots[i]->localPosition();
      p.x = ac_potsSatrt[i].Evaluate(t);
      mh_pots[i]->SetLocalPosition(p);
    }
  });
  // Dealt after the slide has ended, because StartGame stores the parent's world position as the
  // point to glide back to. If a parent rides on a slide, an earlier call would store a spot
  // halfway in.
  for (size_t i = 0; i < 2 && i < c_dishesPots.size() && i < mh_potsParent.size(); ++i)
    if (c_dishesPots[i]) c_dishesPots[i]->StartGame(mh_potsParent[i].get());
}

ENGINE_COMPONENT(C_Dishes_2, c_stoveMananger, c_target, ac_scaleStart, ac_returnX, ac_returnY,
                 targetName, usedX, usedY, dis2_belong);
// "type" names the component in a layout, so the drop sound's kind is written "soundType".
static const bool kSoundType = [] {
  // Adds a field to the type registered just above. Static initialisers in one source file run
  // from top to bottom, so this has to stay below that registration for Find to meet the type.
  auto* t = const_cast<engine::ComponentType*>(engine::TypeRegistry::Find(typeid(C_Dishes_2)));
  engine::TypeBuilder<C_Dishes_2>(*t).Field("soundType", &C_Dishes_2::type);
  return true;
}();
ENGINE_DERIVED_COMPONENT(C_StoveMananger, LevelsManagerBase, c_dishes, c_dishesPots,
                         c_remuveHauseLevel, mh_point, mh_potsParent, mh_pots, ac_potsSatrt,
                         keChaiLoTf, keSpoonTf, potGreenTf, potRedTf);
