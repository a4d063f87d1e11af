/*
 * Runs the kitchen table in two phases on one counter. StartGame shuffles the stains among their
 * own positions, deals the pieces onto start points and slides the salver in. AddCount then serves
 * pieces and stains alike: the last piece sends the salver out and the rag in, and the fourth
 * stain sends the rag away and starts the win routine.
 */
#include "chores/kitchen_room_cabinet/c_table_kithen_mananger.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "house/toolkit/mover_kit.h"

void C_TableKithenMananger::StartGame() {
  StopAllRoutines();
  if (c_borderAuto) c_borderAuto->StartGame();
  if (c_regKithen) c_regKithen->StartGame();
  // All positions are collected before any stain moves. Reading them during the shuffle would pick
  // up spots already changed and could put two stains on one place.
  mudTfs.clear();
  for (auto& g : mh_mud)
    if (g) mudTfs.push_back(g->transform()->position());
  for (size_t i = 0; i < c_mud.size() && i < mh_mud.size() && !mudTfs.empty(); ++i) {
    const engine::vec3 p = mudTfs[engine::Random::Range(0, static_cast<int>(mudTfs.size()))];
    if (mh_mud[i]) {
      mh_mud[i]->transform()->SetPosition(p);
      // A cleared stain switches its own object off, so a new round has to switch it on again.
      mh_mud[i]->SetActive(true);
    }
    mudTfs.erase(std::find(mudTfs.begin(), mudTfs.end(), p));
    if (c_mud[i]) c_mud[i]->StartGame();
  }
  l_point.assign(mh_point.begin(), mh_point.end());
  for (auto& piece : c_dishes) {
    if (l_point.empty()) break;
    const int i = engine::Random::Range(0, static_cast<int>(l_point.size()));
    if (piece) {
      piece->StartGame(l_point[i].get());
      piece->_activ = true;  // it may be taken while it still scales in
    }
    l_point.erase(l_point.begin() + i);
  }
  _count = static_cast<int>(c_dishes.size());
  if (mh_salver) {
    engine::vec3 p = mh_salver->localPosition();
    p.x = 1;
    mh_salver->SetLocalPosition(p);
  }
  StartRoutine("IESalverStart", IESalverStart());
}

void C_TableKithenMananger::SalverAt(float t) {
  if (!mh_salver) return;
  engine::vec3 p = mh_salver->localPosition();
  p.x = ac_salverMover.Evaluate(t);
  mh_salver->SetLocalPosition(p);
}

engine::Routine C_TableKithenMananger::IESalverStart() {
  co_await MoverKit::Motion(1.5f, [this](float t) { SalverAt(t); });
}

engine::Routine C_TableKithenMananger::IESalverDone() {
  co_await engine::Seconds{0.2f};
  // 1 - t runs the slide-in curve backwards, so one curve serves both ways.
  co_await MoverKit::Motion(1.5f, [this](float t) { SalverAt(1 - t); });
}

void C_TableKithenMananger::AddCount(int) {
  // Holds the count before this step. With six pieces, c runs 6 to 1 for the pieces and then 0,
  // -1, -2, -3 for the four stains; so 1 marks the last piece and -3 the last stain.
  const int c = _count;
  // Above 0 the caller is a piece, which bounces the tray; stains arrive at 0 or below and leave
  // it still.
  if (c > 0 && khayTf) {
    engine::Tweens::Kill(khayTf.get(),
                         true);  // a bounce from the middle of one would stay squashed
    GameUtil::DoScale(khayTf.get(), 1.1f, 0.9f, 0.2f, 2);
  }
  _count = c - 1;
  if (c == 1) {
    if (c_regKithen) c_regKithen->ActivGame();
    StartRoutine("IESalverDone", IESalverDone());
  }
  if (c == -3) {
    if (c_regKithen) c_regKithen->DiactivGame();
    OnDoneLevel();
    StartRoutine("IEWin", IEWin());
  }
}

engine::Routine C_TableKithenMananger::IEWin() {
  // The rag's slide out, started by DiactivGame just before, plays during this wait.
  co_await engine::Seconds{1};
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_TableKithenMananger, LevelsManagerBase, c_dishes, c_regKithen, c_mud,
                         c_borderAuto, c_remuveHauseLevel, mh_point, mh_mud, mh_salver,
                         ac_salverMover, khayTf);
