// C_BookMananger: the books chore (level 9, the cabinet). Four books at a time stand in the row
// in front of the bookcase; every book put away frees its slot, the row closes up toward the
// first slot and a book not shown yet, drawn at random, slides into the last place. The gate
// `moveDone` lets one book move at a time.
#pragma once
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "house/c_level.h"
#include "house/levels_manager_base.h"

class C_BookMover;

class C_BookMananger : public LevelsManagerBase {
 public:
  static engine::Ref<C_BookMananger> instance;

  std::vector<engine::Ref<C_BookMover>> c_book;  // every book; at least four
  engine::Ref<C_Level> c_remuveHauseLevel;
  std::vector<engine::Ref<engine::Transform>> mh_point;  // the row's four slots
  engine::Ref<engine::Transform> tuSachTf;               // the bookcase; bounces
  std::vector<engine::Ref<C_BookMover>> l_allBook;       // not shown yet
  std::vector<engine::Ref<C_BookMover>> l_usedBook;      // in the row; index = slot
  std::vector<engine::Ref<engine::Transform>> l_point;
  int _count = 0;
  bool moveDone = true;

  static constexpr int kSlots = 4;

  void Awake() override;
  void StartGame() override;
  // A book is on the shelf: the row closes up and is refilled, or the chore is won.
  void NextBook(engine::Transform* pos, C_BookMover* book);

 private:
  engine::Routine IEWin();
};
