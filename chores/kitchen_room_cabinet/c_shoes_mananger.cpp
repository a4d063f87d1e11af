/*
 * Deals by random draws without repeats, then counts down. StartGame refills both working lists
 * from the layout's lists, so each round draws from the full set; AddCount follows the landings
 * and the last one calls WinLevel.
 */
#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"

#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"

void C_ShoesMananger::StartGame() {
  l_startPos.clear();
  l_target.clear();
  l_target.assign(_targetPos.begin(), _targetPos.end());
  l_startPos.assign(mh_startTransform.begin(), mh_startTransform.end());
  _count = static_cast<int>(c_shoesMover.size());
  for (auto& shoe : c_shoesMover) {
    // The index is drawn from what is left and its entry erased below, so no two shoes share an
    // entry. There must be at least as many start points as shoes, and likewise positions as
    // places.
    int i = engine::Random::Range(0, static_cast<int>(l_startPos.size()));
    if (shoe) shoe->StartGame(l_startPos[i].get());
    l_startPos.erase(l_startPos.begin() + i);
  }
  for (auto& place : mh_targetTransform) {
    int i = engine::Random::Range(0, static_cast<int>(l_target.size()));
    if (place) place->SetLocalPosition(l_target[i]);
    l_target.erase(l_target.begin() + i);
  }
}

void C_ShoesMananger::AddCount() {
  if (tugiayTf) {
    // A bounce that starts from the middle of another would end there: the cabinet would stay
    // squashed. The one under way is finished first.
    engine::Tweens::Kill(tugiayTf.get(), true);
    GameUtil::DoScale(tugiayTf.get(), 1.05f, 0.95f, 0.2f, 2);
  }
  // The value before the decrement: with two shoes the calls see 2, then 1, and the second wins. A
  // further call sees 0 and does nothing more than the bounce.
  const int before = _count--;
  if (before == 1) WinLevel(c_remuveHauseLevel.get());
}

void C_ShoesMananger::DoneGame() { ShowLevelDone(c_remuveHauseLevel.get()); }

ENGINE_DERIVED_COMPONENT(C_ShoesMananger, LevelsManagerBase, c_shoesMover, c_remuveHauseLevel,
                         mh_targetTransform, mh_startTransform, tugiayTf, _targetPos);
