/*
 * Leads the bed-making chore through one shared countdown of things and pillows. StartGame resets
 * everything, arms the things and slides the basket in; each landing calls AddCount. When only the
 * pillows are left the blanket is armed, and its last tap calls ActivPillow. At zero the basket
 * slides out and the level ends.
 */
#include "chores/bedroom_loft_rooftop/c_bed_mananger.h"

#include "chores/bedroom_loft_rooftop/c_bed_obj_muver.h"
#include "chores/bedroom_loft_rooftop/c_blanket.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/mover_kit.h"

void C_BedMananger::PoseBasket(float t) {
  if (!mh_basket) return;
  const engine::vec3 l = mh_basket->localPosition();
  mh_basket->SetLocalPosition({ac_basketMove.Evaluate(t), l.y, l.z});
}

void C_BedMananger::StartGame() {
  _count = 0;
  if (c_borderAuto) c_borderAuto->StartGame();
  if (c_blanket) c_blanket->StartGame();
  for (auto& thing : c_bedObjMuver) {
    if (!thing) continue;
    thing->StartGame();
    thing->ActivGame();
    ++_count;
  }
  for (auto& pillow : goiObjs) {
    if (!pillow) continue;
    pillow->StartGame();
    ++_count;
  }
  // A basket still sliding out from an earlier win would pull against the slide in.
  StopRoutine("IEWin");
  StartRoutine("IEStartGame", IEStartGame());
}

engine::Routine C_BedMananger::IEStartGame() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Move, 1);
  co_await MoverKit::Motion(kBasketRate, [this](float t) { PoseBasket(t); });
}

void C_BedMananger::AddCount(int) {
  --_count;
  // With five things and two pillows the count starts at 7 and meets 2 at the fifth thing. Pillows
  // cannot land earlier, as only the spread blanket arms them.
  if (_count == static_cast<int>(goiObjs.size()) && c_blanket) c_blanket->ActivGame();
  if (_count == 0) {
    OnDoneLevel();
    StartRoutine("IEWin", IEWin());
  }
}

void C_BedMananger::ActivPillow() {
  for (auto& pillow : goiObjs)
    if (pillow) pillow->ActivGame();
}

engine::Routine C_BedMananger::IEWin() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Move, 1);
  float t = 1;
  // The entry curve played backwards, about 1.25 seconds at this rate.
  while (t > 0) {
    t -= engine::Time::deltaTime * kBasketRate;
    PoseBasket(t);
    co_await engine::NextFrame{};
  }
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_BedMananger, LevelsManagerBase, c_borderAuto, c_blanket, c_bedObjMuver,
                         goiObjs, c_remuveHauseLevel, mh_basket, ac_basketMove);
