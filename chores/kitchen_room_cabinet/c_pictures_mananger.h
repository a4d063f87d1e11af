// C_PicturesMananger: the pictures chore (level 10, the cabinet). Deals every picture onto its
// own start point, starts the frame wall and counts the pictures hung; 0.4 s after the last the
// wall glides home and the level is won.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"

class C_PicturesMover;
class C_TragetPictures;

class C_PicturesMananger : public LevelsManagerBase {
 public:
  std::vector<engine::Ref<C_PicturesMover>> c_picturesMover;
  engine::Ref<C_TragetPictures> c_targetPictures;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::GameObject>> mh_pointStart;       // one per picture
  std::vector<engine::Ref<engine::GameObject>> mh_targets;          // not used
  std::vector<engine::Ref<engine::GameObject>> mh_targetTransform;  // not used
  std::vector<engine::Ref<engine::GameObject>> l_pointPictures;
  std::vector<engine::Ref<engine::GameObject>> l_targetTransform;  // not used
  int _count = 0;

  static constexpr float kDoneDelay = 0.4f;

  void StartGame() override;
  void AddCount();  // a picture hangs in its frame

 private:
  engine::Routine IEDone();
};
