/*
 * Deals the scraps out, counts them into the bin and ends the level. StartGame resets id before it
 * starts the scraps, because each takes its number from that counter. The scraps set and clear
 * currentId themselves and report landings to AddCount; the last landing leads through DoneGame to
 * IEDone, which waits for the box to slide out before finishing the level.
 */
#include "chores/kitchen_room_cabinet/c_trash_mananger.h"

#include "chores/kitchen_room_cabinet/c_trash_mover.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/mover_kit.h"

void C_TrashMananger::PoseBox(float t) {
  if (!mh_box) return;
  const engine::vec3 l = mh_box->localPosition();
  mh_box->SetLocalPosition({ac_boxMove.Evaluate(t), l.y, l.z});
}

void C_TrashMananger::StartGame() {
  id = 0;
  currentId = -1;
  if (c_borderBox) c_borderBox->StartGame();
  // A slide-out left from the previous game would move the box against the slide-in started next.
  StopRoutine("IEDone");
  StartRoutine("IEStartGame", IEStartGame());
  l_usedPoint.assign(mh_pointStart.begin(), mh_pointStart.end());
  for (auto& scrap : c_trashMover) {
    if (l_usedPoint.empty()) break;  // the checker refuses such a layout
    // Drawn without putting back: the point is erased below, so no list entry is dealt twice.
    const int k = engine::Random::Range(0, static_cast<int>(l_usedPoint.size()));
    if (scrap) scrap->StartGame(l_usedPoint[k].get());
    l_usedPoint.erase(l_usedPoint.begin() + k);
  }
  _count = static_cast<int>(c_trashMover.size());
}

engine::Routine C_TrashMananger::IEStartGame() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Move, 1);
  co_await MoverKit::Motion(kInRate, [this](float t) { PoseBox(t); });
}

void C_TrashMananger::AddCount() {
  if (thungRacTf) {
    engine::Tweens::Kill(thungRacTf.get(), true);
    GameUtil::DoScale(thungRacTf.get(), 1.05f, 0.95f, 0.2f, 2);
  }
  // Compares the count before the decrement: three scraps give 3, 2, 1, and the 1 ends the chore.
  // A further call would find 0 or less and not end it again.
  const int before = _count--;
  if (before != 1) return;
  OnDoneLevel();
  DoneGame();
}

void C_TrashMananger::DoneGame() { StartRoutine("IEDone", IEDone()); }

engine::Routine C_TrashMananger::IEDone() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Move, 1);
  float t = 1;
  // Runs the slide-in curve backwards, taking 1 / 0.8 = 1.25 seconds. The last step may pass a t
  // slightly below 0 to PoseBox.
  while (t > 0) {
    t -= engine::Time::deltaTime * kOutRate;
    PoseBox(t);
    co_await engine::NextFrame{};
  }
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_TrashMananger, LevelsManagerBase, c_borderBox, c_trashMover,
                         c_remuveHauseLevel, mh_box, mh_pointStart, ac_boxMove, thungRacTf);
