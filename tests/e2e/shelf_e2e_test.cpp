// The shelf chore played through the pointer driver: each thing in the column dragged onto its
// own place on the bookcase while the column moves up and new things come in, to the recorded
// win. And with a child's mistakes on the way, and left half done through the return button.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chores/bedroom_loft_rooftop/shelf_mananger.h"
#include "chores/bedroom_loft_rooftop/shelf_obj_muver.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_return_button.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

vec3 At(const Component* c) { return c->transform()->position(); }
vec3 PlaceOf(const C_ShelfObjMuver* t) { return At(t->c_target.get()); }

class Shelf {
 public:
  Shelf(World& w, C_ShelfMananger* m) : w(w), m(m) {}
  World& w;
  C_ShelfMananger* m;

  bool Wait(const std::function<bool()>& c, float s = 3) { return w.WaitUntil(c, s); }
  // The thing in slot i once it is there and can be taken.
  C_ShelfObjMuver* Ready(size_t i) {
    C_ShelfObjMuver* t = nullptr;
    Wait([&] {
      t = i < m->l_usedObj.size() ? m->l_usedObj[i] : nullptr;
      return t && t->_activ && !t->IsRoutineRunning("IEReturn");
    });
    return t && t->_activ ? t : nullptr;
  }
  void Drag(C_ShelfObjMuver* t, vec3 to) {
    w.Press(At(t));
    w.MoveTo(to, 8);
    w.Release();
  }
  bool Place(C_ShelfObjMuver* t) {
    Drag(t, PlaceOf(t));
    return Wait([&] { return t->landed(); }, 1);
  }
  // Every thing, taking the one in slot pick(n) of those on show each time.
  bool PlaceAll(const std::function<size_t(size_t)>& pick) {
    while (m->_count > 0) {
      const size_t n = m->l_usedObj.size();
      C_ShelfObjMuver* t = n ? Ready(pick(n) % n) : nullptr;
      if (!t || !Place(t)) return false;
    }
    return true;
  }
};

bool PlayShelf(World& w) {
  Level* l = house_play::OpenLevel(E_Level::shelf);
  auto* m = l ? dynamic_cast<C_ShelfMananger*>(l->mananger.get()) : nullptr;
  if (!m) return false;
  Shelf s(w, m);
  return s.PlaceAll([](size_t) { return 0; }) &&
         w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::shelf); }, 2);
}

}  // namespace

CHORE_WIN(shelf, PlayShelf);

namespace {

class ShelfChore : public ::testing::TestWithParam<uint32_t> {};

// With nine things the first five placements each bring a new one; then the column shrinks to
// three, two, one, moved up to the first slots; the ninth wins.
TEST_P(ShelfChore, EveryThingOntoItsPlace) {
  WorldOptions o;
  o.seed = GetParam();
  World w(o);
  ChorePlay play(w);
  auto* m = play.Open<C_ShelfMananger>("shelf");
  ASSERT_NE(m, nullptr);
  Shelf s(w, m);
  const size_t n = m->c_shelfObjMuver.size();
  ASSERT_EQ(n, 9u);
  ASSERT_EQ(m->l_usedObj.size(), 4u);
  uint32_t r = GetParam();
  for (size_t placed = 0; placed < n; ++placed) {
    const size_t show = m->l_usedObj.size();
    EXPECT_EQ(show, std::min<size_t>(4, n - placed)) << placed;
    r = r * 1103515245u + 12345u;
    C_ShelfObjMuver* t = s.Ready((r >> 16) % show);
    ASSERT_NE(t, nullptr) << placed;
    ASSERT_TRUE(s.Place(t)) << t->gameObject()->name;
    EXPECT_EQ(t->transform()->parent(), t->c_target->transform());
    EXPECT_NEAR(At(t).x, PlaceOf(t).x, 1e-4f);
    if (placed + 1 < n) {
      // The rest are sent up to the first slots, in order.
      ASSERT_TRUE(s.Wait([&] {
        for (size_t i = 0; i < m->l_usedObj.size(); ++i)
          if (std::abs(At(m->l_usedObj[i]).y - m->l_point[i]->position().y) > 1e-3f) return false;
        return true;
      }));
    }
  }
  EXPECT_EQ(m->_count, 0);
  EXPECT_TRUE(s.Wait([] { return PlayerData::IsDoneLevel(E_Level::shelf); }, 2));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShelfChore, ::testing::Values(1u, 7u, 2025u));

// Let go over another thing's place, or in mid-air: back to the slot, small. A thing dropped
// on its place while another is still flying there: when the first lands the column moves, and
// no slide hands a flying, held or placed thing back to the finger: a placed thing pulled at
// stays on the shelf. The chore is still won.
TEST(ShelfMistakes, StillWon) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<C_ShelfMananger>("shelf");
  ASSERT_NE(m, nullptr);
  Shelf s(w, m);
  C_ShelfObjMuver* a = s.Ready(0);
  C_ShelfObjMuver* b = s.Ready(1);
  ASSERT_TRUE(a && b);
  const vec3 slot = m->l_point[0]->position();
  s.Drag(a, PlaceOf(b));  // someone else's place
  ASSERT_TRUE(s.Wait([&] { return a->_activ; }, 1));
  EXPECT_NEAR(At(a).y, slot.y, 1e-3f);
  EXPECT_FLOAT_EQ(a->transform()->localScale().x, C_ShelfObjMuver::kRestScale);
  s.Drag(a, vec3(0, -4, 0));  // over nothing
  ASSERT_TRUE(s.Wait([&] { return a->_activ; }, 1));
  EXPECT_EQ(m->_count, 9);

  // b dropped on its place; while it flies, a too. When b lands, a is flying and re-sent.
  s.Drag(b, PlaceOf(b));
  ASSERT_TRUE(b->flying());
  w.Press(At(a));
  w.MoveTo(PlaceOf(a), 2);
  w.Release();
  ASSERT_TRUE(a->flying() || a->landed());
  C_ShelfObjMuver* c = m->l_usedObj.size() > 2 ? m->l_usedObj[2] : nullptr;
  ASSERT_NE(c, nullptr);
  w.Press(At(c));  // held while the slides run out
  w.Advance(1);
  EXPECT_TRUE(a->landed() && b->landed());
  EXPECT_FALSE(a->_activ);
  EXPECT_FALSE(b->_activ);
  w.MoveTo(vec3(0, -4, 0), 4);
  w.Release();                         // c back to its slot
  for (C_ShelfObjMuver* t : {a, b}) {  // pulled at on the shelf: they stay
    s.Drag(t, vec3(2, -4, 0));
    EXPECT_EQ(t->transform()->parent(), t->c_target->transform());
    EXPECT_NEAR(At(t).x, PlaceOf(t).x, 1e-4f);
  }
  EXPECT_EQ(m->_count, 7);
  ASSERT_TRUE(s.PlaceAll([](size_t n) { return n - 1; }));
  EXPECT_TRUE(s.Wait([] { return PlayerData::IsDoneLevel(E_Level::shelf); }, 2));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button with a thing gliding home: the layout is gone, nothing won.
TEST(ShelfMistakes, LeftHalfDone) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<C_ShelfMananger>("shelf");
  ASSERT_NE(m, nullptr);
  Shelf s(w, m);
  ASSERT_TRUE(s.Place(s.Ready(0)));
  C_ShelfObjMuver* t = s.Ready(1);
  ASSERT_NE(t, nullptr);
  s.Drag(t, vec3(0, -4, 0));
  ASSERT_TRUE(s.Wait([] { return C_ReturnButton::mc_thic && C_ReturnButton::mc_thic->_activ; }, 2));
  house_play::TapUI(w, C_ReturnButton::mc_thic->btnReturn.get());
  ASSERT_TRUE(s.Wait([] { return !house_play::OpenLevel(E_Level::shelf); }, 6));
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::shelf));
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(ShelfPicture, TheBookcaseFillsUp) {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  World w(o);
  ChorePlay play(w);
  auto* m = play.Open<C_ShelfMananger>("shelf");
  ASSERT_NE(m, nullptr);
  Shelf s(w, m);
  C_ShelfObjMuver* first = s.Ready(0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(play.Shot("shelf_start.png"));
  const Color before = ChorePlay::PixelAt(Renderer::frame(), PlaceOf(first));
  w.Press(At(first));
  w.MoveTo(PlaceOf(first) + vec3(0.6f, -0.6f, 0), 8);
  w.Frames(30);
  ASSERT_TRUE(play.Shot("shelf_held.png"));  // its place blinks
  w.MoveTo(PlaceOf(first), 2);
  w.Release();
  ASSERT_TRUE(s.Wait([&] { return first->landed(); }, 1));
  w.Advance(0.6f);
  ASSERT_TRUE(play.Shot("shelf_middle.png"));
  const Color after = ChorePlay::PixelAt(Renderer::frame(), PlaceOf(first));
  EXPECT_GT(
      std::abs(after.r - before.r) + std::abs(after.g - before.g) + std::abs(after.b - before.b),
      0.15f)
      << "the placed thing shows brighter than its faint picture";
  ASSERT_TRUE(s.PlaceAll([](size_t) { return 0; }));
  w.Advance(0.5f);
  ASSERT_TRUE(play.Shot("shelf_end.png"));
}

}  // namespace
