// C_CupboardMananger: the wardrobe chore (level 14, the bedroom). A few garments at a time
// wait in the display slots; hanger garments go onto the bar that slides into the wardrobe,
// the others onto their shelf places. After the second and the fourth hung garment the bar
// slides away with them and comes back empty. A slot is refilled after each placement.
#pragma once
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"

class C_ClothesMover;
class C_ClothesTarget;

class C_CupboardMananger : public LevelsManagerBase {
 public:
  std::vector<engine::Ref<C_ClothesMover>> c_clotherMover;
  engine::Ref<C_ClothesTarget> c_clothesTarget;
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::Transform>> mh_point;  // the display slots, in order
  engine::Ref<engine::Transform> mh_target;              // the hanger bar
  engine::AnimationCurve ac_muveTarget;                  // the bar's local x: 0 away, 1 in place
  std::vector<C_ClothesMover*> l_allProduct;             // not dealt yet
  std::vector<C_ClothesMover*> l_usedProduct;            // on show; index i waits at slot i
  std::vector<engine::Transform*> l_point;
  int _count = 0;  // garments still to place
  int _countTarget = 0;
  int _countTargetAll = 0;
  bool targetMoving = false;  // the bar is sliding

  static constexpr float kBarRate = 1;
  static constexpr float kClearPause = 0.2f;

  void StartGame() override;
  void NextProduct(engine::Transform* pos, C_ClothesMover* product);
  void NextTarget();
  // Whether a hanger garment let go now must be refused: the bar slides, or one flies to it.
  bool HangerBusy() const;

 private:
  void PoseBar(float t);
  engine::Routine IEActivTarget();
  engine::Routine IEDiactivTarget();
  engine::Routine IEWin();
};
