/*
 * Drives the sofa chore from one counter and one curve parameter. StartGame plays the box curves
 * forwards and sets _count to the size of the toy list. AddCount takes one off per call, and the
 * step from 1 to 0 leads through DoneGame to a short wait, the same curves played backwards and
 * the level-done routine.
 */
#include "chores/kitchen_room_cabinet/c_sofa_mananger.h"

#include "chores/kitchen_room_cabinet/c_toy_mover.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/mover_kit.h"

engine::Ref<C_SofaMananger> C_SofaMananger::instance;
ENGINE_STATIC_RESET(C_SofaMananger, { C_SofaMananger::instance.Reset(); });

void C_SofaMananger::Awake() { instance = this; }

void C_SofaMananger::PoseBoxes(float t) {
  for (size_t i = 0; i < mh_box.size() && i < ac_boxMove.size(); ++i) {
    if (!mh_box[i]) continue;
    const engine::vec3 l = mh_box[i]->localPosition();
    mh_box[i]->SetLocalPosition({ac_boxMove[i].Evaluate(t), l.y, l.z});
  }
}

void C_SofaMananger::StartGame() {
  z = 0;
  for (auto& b : c_borderBox)
    if (b) b->StartGame();
  // The slide-out writes the same box positions as the slide-in, so one left running from an
  // earlier round would pull against it.
  StopRoutine("IEDone");
  StartRoutine("IEStartGame", IEStartGame());
  for (auto& toy : c_toyMover)
    if (toy) toy->StartGame();
  _count = static_cast<int>(c_toyMover.size());
}

engine::Routine C_SofaMananger::IEStartGame() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Move, 1);
  co_await MoverKit::Motion(kSlideInRate, [this](float t) { PoseBoxes(t); });
}

float C_SofaMananger::GetZInc() {
  z += 0.001f;
  return z;
}

void C_SofaMananger::AddCount() {
  // The test uses the value before the decrement: 1 means this was the last toy, while a later
  // call sees 0 or less and can't end the chore twice.
  const int before = _count--;
  if (before == 1) DoneGame();
}

void C_SofaMananger::DoneGame() {
  OnDoneLevel();
  StartRoutine("IEWaitDone", IEWaitDone());
}

engine::Routine C_SofaMananger::IEWaitDone() {
  co_await engine::Seconds{0.2f};
  StartRoutine("IEDone", IEDone());
}

engine::Routine C_SofaMananger::IEDone() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Move, 1);
  float t = 1;
  while (t > 0) {
    // Falling from 1 at 0.8 a second takes 1.25 s. The last step may pass 0, as in 0.01 - 0.016 *
    // 0.8 = -0.0028, so the curves can be read just before their start.
    t -= engine::Time::deltaTime * kSlideOutRate;
    PoseBoxes(t);
    co_await engine::NextFrame{};
  }
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_SofaMananger, LevelsManagerBase, c_borderBox, c_toyMover,
                         c_remuveHauseLevel, mh_box, ac_boxMove);
