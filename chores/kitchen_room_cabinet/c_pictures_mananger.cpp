/*
 * Runs the round as a countdown. StartGame sets _count and hands out the start points, each
 * AddCount takes one off and calls MoveTarget on the wall, and zero starts IEDone.
 */
#include "chores/kitchen_room_cabinet/c_pictures_mananger.h"

#include "chores/kitchen_room_cabinet/c_pictures_mover.h"
#include "chores/kitchen_room_cabinet/c_traget_pictures.h"
#include "engine/core/type_registry.h"

void C_PicturesMananger::StartGame() {
  _count = static_cast<int>(c_picturesMover.size());
  l_pointPictures.assign(mh_pointStart.begin(), mh_pointStart.end());
  // Pairs by index and stops at the shorter list. _count covers every entry, so each picture needs
  // a start point.
  for (size_t i = 0; i < c_picturesMover.size() && i < l_pointPictures.size(); ++i)
    if (c_picturesMover[i]) c_picturesMover[i]->StartGame(l_pointPictures[i].get());
  if (c_targetPictures) c_targetPictures->StarGame();
}

void C_PicturesMananger::AddCount() {
  --_count;
  if (c_targetPictures) c_targetPictures->MoveTarget();
  // Exactly zero, so a surplus call, which takes the count to -1, does not start the ending twice.
  if (_count == 0) StartRoutine("IEDone", IEDone());
}

// The wall goes home, then the win and the end-of-level screen.
engine::Routine C_PicturesMananger::IEDone() {
  co_await engine::Seconds{kDoneDelay};
  if (c_targetPictures) c_targetPictures->DoneGame();
  OnDoneLevel();
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_PicturesMananger, LevelsManagerBase, c_picturesMover, c_targetPictures,
                         c_remuveHauseLevel, mh_pointStart, mh_targets, mh_targetTransform);
