// The kitchen's chores and the window reached from their spots in the house, played to their
// win, and the house again with the spot clean.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chores/kitchen_room_cabinet/c_dishes_mananger.h"
#include "chores/kitchen_room_cabinet/c_fridge_mananger.h"
#include "chores/kitchen_room_cabinet/c_stove_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_kithen_mananger.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "foundation/player_data.h"
#include "house/c_return_button.h"
#include "house/house_links.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"
#include "tests/e2e/window_hand.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// Drag each item until the predicate says it is placed; items not yet ready are waited for.
template <class T, class Place, class Placed>
bool PlaceEach(World& w, ChorePlay& play, const std::vector<Ref<T>>& items, Place goal,
               Placed placed) {
  // Items are handled strictly in list order, so one that never becomes active fails the whole run
  // instead of being skipped.
  for (auto& ref : items) {
    T* d = ref.get();
    // Waiting on either condition matters: an item that already counts as placed may never turn
    // active again, and waiting for _activ alone would time out on it.
    if (!w.WaitUntil([&] { return d->_activ || placed(d); }, 3)) return false;
    if (placed(d)) continue;
    play.Drag(d->transform()->position(), goal(d));
    // Success is read from the item's own state after the drop, not from the drag, so a drop that
    // misses its target fails here after 1 s.
    if (!w.WaitUntil([&] { return placed(d); }, 1)) return false;
  }
  return true;
}

// Each dish at the sink soaped (strokes a unit long), rinsed and handed to the arm; then the
// rack filled.
bool PlayDishes(World& w, ChorePlay& play, LevelsManagerBase* base) {
  // The cast doubles as the check that the right chore is open: another manager, or a null one,
  // gives null and the play reports failure.
  auto* m = dynamic_cast<C_DishesMananger*>(base);
  if (!m) return false;
  C_WispMover* s = m->c_wispMover.get();
  for (int n = 0; n < C_DishesMananger::kDishes; ++n) {
    if (!w.WaitUntil([&] { return s->_activ && !m->l_dishes_0.empty(); }, 3)) return false;
    // The current dish is looked up again on every turn through the manager's own index, so the
    // play follows the chore's order rather than assuming one.
    C_Dishes_0* d = m->l_dishes_0[size_t(m->_idDishes_0)].get();
    const vec3 c = d->transform()->position();
    // The path starts on the sponge itself so that the press picks it up; the remaining points lie
    // around the dish.
    std::vector<vec3> path{s->transform()->position()};
    // Even steps go to -0.5 and odd ones to +0.5 from the dish's centre, so once the first point
    // is reached, 23 strokes of length 1 follow.
    for (int i = 0; i < 24; ++i) path.push_back(c + vec3(i % 2 ? 0.5f : -0.5f, 0, 0));
    play.Scrub(path, 3);
    if (!w.WaitUntil([&] { return m->c_krane->_activ; }, 1)) return false;
    play.Tap(m->c_krane->transform()->position());
    // Both conditions are needed before the hand-over: the dish rinsed, and the arm's progress at
    // 1 or more, since the drag aims at the arm's position read just after.
    if (!w.WaitUntil([&] { return d->_clear && m->armT() >= 1; }, 12)) return false;
    play.Drag(d->transform()->position(), m->mh_arm->position(), 10);
  }
  C_DishesPanel* p = m->c_dishesPanel.get();
  // The second stage's object has to be showing before its dishes are looked for.
  if (!w.WaitUntil([&] { return m->mh_dishesLevel[1]->activeSelf(); }, 6)) return false;
  // The limit of 20 passes keeps a dish that never settles from looping forever; the final count
  // then decides the result.
  for (int guard = 0; guard < 20 && p->_count > 0; ++guard) {
    C_Dishes_1* d = nullptr;
    w.WaitUntil(
        [&] {
          // The assignment inside the return hands the dish found to the outer variable; if the
          // wait runs out, d stays null and the play gives up.
          for (auto& q : p->l_usedDishes)
            if (q && q->_activ) return (d = q.get()) != nullptr;
          return false;
        },
        3);
    if (!d) return false;
    play.Drag(d->transform()->position(),
              d->c_target->transform()->Find(d->nameTarget)->position());
    // The result is ignored on purpose of the loop: a drop that did not take leaves _count above
    // 0, and the next pass picks an active dish again.
    w.WaitUntil([&] { return d->transform()->parent() == d->c_target->transform(); }, 1);
  }
  return p->_count == 0;
}

bool PlayFridge(World& w, ChorePlay& play, LevelsManagerBase* base) {
  auto* m = dynamic_cast<C_FridgeMananger*>(base);
  // The null test sits in the loop condition, so a failed cast skips the loop and the last line
  // returns false. Otherwise products are placed until _count reaches 0 or 20 passes are used up.
  for (int guard = 0; m && guard < 20 && m->_count > 0; ++guard) {
    C_ProductMove* p = nullptr;
    w.WaitUntil(
        [&] {
          for (auto& q : m->l_usedProduct)
            if (q && q->_activ) return (p = q.get()) != nullptr;
          return false;
        },
        2);
    if (!p) return false;
    play.Drag(p->transform()->position(),
              p->c_target->transform()->Find(p->targetName)->position());
    // A missed drop is not a failure yet; the product can be picked again on a later pass.
    w.WaitUntil([&] { return p->transform()->parent() == p->c_target->transform(); }, 1);
  }
  return m && m->_count == 0;
}

bool PlayStove(World& w, ChorePlay& play, LevelsManagerBase* base) {
  auto* m = dynamic_cast<C_StoveMananger*>(base);
  if (!m) return false;
  auto goal = [](C_Dishes_2* d) {
    return d->c_target->transform()->Find(d->targetName)->position();
  };
  // A placed dish hangs under the parent of its target, not under the target itself, so the usual
  // comparison with the target's own transform would never hold here.
  auto placed = [](C_Dishes_2* d) {
    return !d->_activ && d->transform()->parent() == d->c_target->transform()->parent();
  };
  // The && keeps the order: the pots are started only after every item in the first list has been
  // placed.
  return PlaceEach(w, play, m->c_dishes, goal, placed) &&
         PlaceEach(w, play, m->c_dishesPots, goal, placed);
}

bool PlayTable(World& w, ChorePlay& play, LevelsManagerBase* base) {
  auto* m = dynamic_cast<C_TableKithenMananger*>(base);
  // The salver must stand exactly at local x 0 before positions are read, or the drags would start
  // from places the dishes are still leaving.
  if (!m || !w.WaitUntil([&] { return m->mh_salver->localPosition().x == 0; }, 2)) return false;
  auto goal = [](C_Dishes_3* d) { return d->c_target->transform()->Find(d->_name)->position(); };
  auto placed = [](C_Dishes_3* d) {
    return !d->_activ && d->transform()->parent() == d->mh_parent->transform();
  };
  if (!PlaceEach(w, play, m->c_dishes, goal, placed)) return false;
  C_RegKithen* rag = m->c_regKithen.get();
  if (!w.WaitUntil([&] { return rag->_activ; }, 3)) return false;
  // The rag is pressed once and held across all the mud patches; the release comes only after the
  // last one.
  w.Press(rag->transform()->position());
  for (auto& s : m->c_mud) {
    const vec3 at = s->transform()->position();
    // The finger swings between 0.3 left and 0.3 right, 0.6 a stroke, until the patch is switched
    // off. A patch that outlasts 40 moves is passed over here, and only the count below can report
    // it.
    for (int i = 0; i < 40 && s->gameObject()->activeSelf(); ++i)
      w.MoveTo({at.x + (i % 2 ? 0.3f : -0.3f), at.y, 0}, 1);
  }
  w.Release();
  // The count runs below zero in this chore, so the play tests for exactly -4 and not for 0.
  return m->_count == -4;
}

bool PlayWindow(World& w, ChorePlay&, LevelsManagerBase* base) {
  auto* m = dynamic_cast<C_WindowMananger*>(base);
  if (!m) return false;
  WindowHand h(w, m);
  // Wiping is not tried unless the soaping succeeded.
  return h.SoapAll() && h.WipeAll();
}

// The same plays for the room tests and the playthrough: the manager of the chore's open level.
chore_wins::Win OnItsManager(E_Level level, bool (*play)(World&, ChorePlay&, LevelsManagerBase*)) {
  // Level and play are captured by value because the returned function outlives this call; the
  // open level is looked up only when it runs.
  return [level, play](World& w) {
    Level* l = house_play::OpenLevel(level);
    ChorePlay p(w);
    return l && play(w, p, l->mananger.get());
  };
}
// Level and play must match: given another chore's manager, the play's cast yields null and it
// returns false.
CHORE_WIN(dishes, OnItsManager(E_Level::dishes, PlayDishes));
CHORE_WIN(fridge, OnItsManager(E_Level::fridge, PlayFridge));
CHORE_WIN(stove, OnItsManager(E_Level::stove, PlayStove));
CHORE_WIN(tableKithen, OnItsManager(E_Level::tableKithen, PlayTable));
CHORE_WIN(window, OnItsManager(E_Level::window, PlayWindow));

struct KitchenChore {
  E_Level level;
  // Written to FTUE_Room before the house boots, so it has to be the room that holds the chore's
  // spot.
  const char* room;
  std::function<bool(World&, ChorePlay&, LevelsManagerBase*)> play;
};
// GoogleTest finds this by the argument's namespace and prints the level's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const KitchenChore& c, std::ostream* os) { *os << ToString(c.level); }

class FromTheHouse : public ::testing::TestWithParam<KitchenChore> {};

TEST_P(FromTheHouse, TheChoreIsWonAndItsSpotIsClean) {
  World w(ChorePlay::Portrait(1));
  DevLevel::LoadPlayerData();
  // Set after the player's data is loaded and before the house boots, so the scene starts with
  // this room.
  DataManager::GameConfig()->FTUE_Room = GetParam().room;
  ASSERT_TRUE(house_play::BootHouse(w));
  // Has to be in place before the win, as this screen is what brings the game back to the house, 2
  // s after it opens.
  house_play::UseReturningEndScreen();
  ASSERT_TRUE(house_play::OpenFromSpot(w, GetParam().level));
  Level* l = house_play::OpenLevel(GetParam().level);
  ASSERT_NE(l, nullptr);
  ChorePlay play(w);
  ASSERT_TRUE(GetParam().play(w, play, l->mananger.get()));
  // The win must be stored as soon as the play ends, before the return to the house.
  EXPECT_TRUE(PlayerData::IsDoneLevel(GetParam().level));
  // While the chore is open Interactive is false, so this waits out the screen's 2 s and the
  // return; the spot and the layout are checked only after that.
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 20));
  C_Level* spot = house_play::Spot(GetParam().level);
  EXPECT_TRUE(spot->_clean);
  EXPECT_EQ(house_play::OpenLevel(GetParam().level), nullptr);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The window's row names "Room", not "Kitchen", which is also why the kitchen's completion test
// below leaves it out.
INSTANTIATE_TEST_SUITE_P(Chores, FromTheHouse,
                         ::testing::Values(KitchenChore{E_Level::dishes, "Kitchen", PlayDishes},
                                           KitchenChore{E_Level::fridge, "Kitchen", PlayFridge},
                                           KitchenChore{E_Level::stove, "Kitchen", PlayStove},
                                           KitchenChore{E_Level::tableKithen, "Kitchen", PlayTable},
                                           KitchenChore{E_Level::window, "Room", PlayWindow}));

}  // namespace

TEST(RoomsFromTheHouse, TheKitchenIsCompleted) {
  chore_wins::PlayRoomFromTheHouse(
      RoomId::Kitchen, {},
      {E_Level::dishes, E_Level::fridge, E_Level::stove, E_Level::tableKithen});
}
