/*
 * Deals the books into a row of slots and keeps that row closed up. StartGame puts the books back
 * in their holders, then draws the first four at random; each book that lands calls NextBook,
 * which fills the gap or wins the chore. l_usedBook and l_point share an index, so a book's
 * position in the first is its slot.
 */
#include "chores/kitchen_room_cabinet/c_book_mananger.h"

#include <algorithm>

#include "chores/kitchen_room_cabinet/c_book_mover.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"

engine::Ref<C_BookMananger> C_BookMananger::instance;
ENGINE_STATIC_RESET(C_BookMananger, { C_BookMananger::instance.Reset(); });

void C_BookMananger::Awake() { instance = this; }

namespace {
// The list must not be empty; both callers test that first.
engine::Ref<C_BookMover> Draw(std::vector<engine::Ref<C_BookMover>>& l) {
  const int k = engine::Random::Range(0, static_cast<int>(l.size()));
  engine::Ref<C_BookMover> b = l[k];
  l.erase(l.begin() + k);
  return b;
}
}  // namespace

void C_BookMananger::StartGame() {
  moveDone = true;
  l_allBook.clear();
  l_usedBook.clear();
  // The slots are read from the start of the list; a replay starts it afresh rather than
  // growing it by four each time.
  l_point.clear();
  for (auto& b : c_book) {
    if (!b) continue;
    l_allBook.push_back(b);
    b->StartGame();
  }
  for (size_t i = 0; i < mh_point.size() && i < kSlots && !l_allBook.empty(); ++i) {
    engine::Ref<C_BookMover> b = Draw(l_allBook);
    l_usedBook.push_back(b);
    b->ActivBook(mh_point[i].get());
    l_point.push_back(mh_point[i]);
  }
  _count = static_cast<int>(c_book.size());
}

void C_BookMananger::NextBook(engine::Transform*, C_BookMover* book) {
  if (tuSachTf) {
    engine::Tweens::Kill(tuSachTf.get(), true);
    GameUtil::DoScale(tuSachTf.get(), 1.05f, 0.95f, 0.2f, 2);
  }
  if (--_count <= 0) {
    OnDoneLevel();
    StartRoutine("IEWin", IEWin());
    return;
  }
  // With A B C D in the row and B put away, the list becomes A C D and then A C D E: C and D move
  // up one slot, E slides into the fourth and A is sent to where it stands.
  l_usedBook.erase(
      std::remove_if(l_usedBook.begin(), l_usedBook.end(),
                     [book](const engine::Ref<C_BookMover>& b) { return b.get() == book; }),
      l_usedBook.end());
  if (!l_allBook.empty()) l_usedBook.push_back(Draw(l_allBook));
  for (size_t i = 0; i < l_usedBook.size() && i < l_point.size(); ++i)
    if (l_usedBook[i]) l_usedBook[i]->ActivBook(l_point[i].get());
}

engine::Routine C_BookMananger::IEWin() { co_await IELevelDone(c_remuveHauseLevel.get()); }

ENGINE_DERIVED_COMPONENT(C_BookMananger, LevelsManagerBase, c_book, c_remuveHauseLevel, mh_point,
                         tuSachTf);
