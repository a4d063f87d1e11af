// C_TumTrashManager: the rooftop trash chore (level 36, the rooftop room). Every piece of trash
// lying on the terrace goes into its bin; the last one in wins the level at once.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/tum_mover.h"
#include "engine/core/game_object.h"
#include "house/levels_manager_base.h"

class C_TumTrash_ObjMove;

class C_TumTrashManager : public LevelsManagerBase, public ITumCount {
 public:
  std::vector<engine::Ref<C_TumTrash_ObjMove>> c_tableObj;         // the trash
  std::vector<engine::Ref<engine::GameObject>> mh_startTransform;  // piece i starts on point i
  std::vector<engine::Ref<engine::GameObject>> l_startPos;         // points not yet dealt
  int _count = 0;                                                  // pieces still out

  void StartGame() override;
  void AddCount() override;  // a piece has landed in its bin
  void DoneGame();
};
