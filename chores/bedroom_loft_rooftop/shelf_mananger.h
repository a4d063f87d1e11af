// C_ShelfMananger: the shelf chore (level 18, the loft). Four things wait in the row of show
// slots; each dragged onto its own place on the shelf makes room: the row moves up and a thing
// not yet shown joins at its end. The last one placed wins the chore.
#pragma once
#include <vector>

#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"

class C_ShelfObjMuver;

class C_ShelfMananger : public LevelsManagerBase {
 public:
  std::vector<engine::Ref<C_ShelfObjMuver>> c_shelfObjMuver;  // every thing of the chore
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::Transform>> mh_point;  // the show slots; the first four used
  std::vector<C_ShelfObjMuver*> l_allObj;                // not yet shown
  std::vector<C_ShelfObjMuver*> l_usedObj;               // on show, slot i for entry i
  std::vector<engine::Transform*> l_point;               // the four slots, in order
  int _count = 0;                                        // things still to place

  static constexpr int kOnShow = 4;

  void StartGame() override;
  void NextProduct(engine::Transform* pos, C_ShelfObjMuver* product);
  std::string Missing() const;  // what the layout lacks for a play; empty when it can be played
};
