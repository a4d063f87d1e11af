// The wardrobe chore played through the pointer driver: every garment on show dragged to the
// bar or to its shelf place until the wardrobe is tidy, and the mistakes a child makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chores/bedroom_loft_rooftop/c_clothes_mover.h"
#include "chores/bedroom_loft_rooftop/c_clothes_target.h"
#include "chores/bedroom_loft_rooftop/c_cupboard_mananger.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Wardrobe {
 public:
  explicit Wardrobe(World& w) : play(w) { m_ = play.Open<C_CupboardMananger>("cupboard"); }
  Wardrobe(World& w, C_CupboardMananger* m) : play(w), m_(m) {}
  C_CupboardMananger* m() const { return m_; }
  C_ClothesTarget* hanger() const { return m_->c_clothesTarget.get(); }
  // The middle of the bar's drop area, wherever the bar is now.
  vec3 Bar() const {
    auto* rail = hanger()->transform()->Find("Rail");
    return rail->position();
  }
  static vec3 GoalOf(const C_ClothesMover* g, const Wardrobe& w) {
    return g->Hangs() ? w.Bar() : g->c_target->transform()->position();
  }
  static bool Placed(const C_ClothesMover* g) {
    return !g->_activ && !g->isMoving && !g->IsRoutineRunning("IEUsed") &&
           !g->IsRoutineRunning("IEReturn") &&
           g->transform()->parent() != g->mh_parent->transform();
  }
  // The first garment on show that can be taken now (a hanger garment only while the bar is
  // free), or null.
  C_ClothesMover* Next(bool hangerToo = true) const {
    for (auto* g : m_->l_usedProduct)
      if (g->_activ && !g->IsRoutineRunning("IEActiv") && (!g->Hangs() || hangerToo)) return g;
    return nullptr;
  }
  bool Place(C_ClothesMover* g) {
    if (g->Hangs() && !play.WaitFor([&] { return !m_->HangerBusy(); }, 4)) return false;
    play.Drag(g->transform()->position(), GoalOf(g, *this));
    return play.WaitFor([&] { return Placed(g); }, 1.5f);
  }
  bool PlaceNext() {
    return play.WaitFor([&] { return Next() != nullptr; }, 3) && Place(Next());
  }
  bool PlaceAll() {
    for (int guard = 0; guard < 40 && m_->_count > 0; ++guard)
      if (!PlaceNext()) return false;
    return m_->_count == 0;
  }

  ChorePlay play;

 private:
  C_CupboardMananger* m_ = nullptr;
};

bool PlayWardrobe(World& w) {
  Level* l = house_play::OpenLevel(E_Level::cupboard);
  auto* m = l ? dynamic_cast<C_CupboardMananger*>(l->mananger.get()) : nullptr;
  return m && Wardrobe(w, m).PlaceAll();
}
CHORE_WIN(cupboard, PlayWardrobe);

class WardrobeChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(WardrobeChore, EveryGarmentPutAway) {
  World w(ChorePlay::Seeded(GetParam()));
  Wardrobe p(w);
  ASSERT_NE(p.m(), nullptr);
  const size_t slots = p.m()->mh_point.size();
  ASSERT_EQ(p.m()->l_usedProduct.size(), slots);
  std::vector<C_ClothesMover*> shown = p.m()->l_usedProduct;
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(std::unique(shown.begin(), shown.end()), shown.end()) << "dealt twice";
  ASSERT_TRUE(p.PlaceAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::cupboard));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(p.m()->_countTargetAll, 6);
  // The last two hung garments stay on the bar; the first four went away with it.
  int onBar = 0;
  for (auto& g : p.m()->c_clotherMover) {
    if (!g->Hangs()) {
      EXPECT_EQ(g->transform()->parent(), g->c_target->transform()) << g->gameObject()->name;
      EXPECT_NEAR(g->transform()->position().x, g->c_target->transform()->position().x, 0.05f);
    } else if (g->transform()->parent() &&
               g->transform()->parent()->parent() == p.hanger()->transform()) {
      ++onBar;
    }
  }
  EXPECT_EQ(onBar, 2);
  p.play.Wait(3);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A release in mid-air, a drop on the wrong place, a hanger garment let go while the bar
// slides and a second one while another flies to the bar: each goes back to its slot, nothing
// is counted, and the chore is still won.
TEST_P(WardrobeChore, MistakesGoBackToTheirSlots) {
  World w(ChorePlay::Seeded(GetParam()));
  Wardrobe p(w);
  ASSERT_NE(p.m(), nullptr);
  C_CupboardMananger* m = p.m();
  ASSERT_TRUE(p.play.WaitFor([&] { return p.Next() != nullptr; }, 3));

  C_ClothesMover* g = p.Next();
  p.play.Drag(g->transform()->position(), {0, 3.8f, 0});  // over the wardrobe's top, no goal
  ASSERT_TRUE(p.play.WaitFor([&] { return g->_activ; }, 1.5f));
  EXPECT_NEAR(g->transform()->position().x, g->_usedPos->position().x, 1e-3f);
  const int all = m->_count;
  EXPECT_EQ(all, static_cast<int>(m->c_clotherMover.size()));

  bool slidRefused = false, flyingRefused = false, wrongRefused = false;
  for (int guard = 0; guard < 60 && m->_count > 0; ++guard) {
    ASSERT_TRUE(p.play.WaitFor([&] { return p.Next() != nullptr; }, 4));
    std::vector<C_ClothesMover*> hang;
    for (auto* c : m->l_usedProduct)
      if (c->_activ && c->Hangs() && !c->IsRoutineRunning("IEActiv")) hang.push_back(c);
    if (!slidRefused && m->targetMoving && !hang.empty()) {
      const int before = m->_countTargetAll;
      p.play.Drag(hang[0]->transform()->position(), p.Bar(), 2);
      EXPECT_TRUE(hang[0]->IsRoutineRunning("IEReturn"));
      ASSERT_TRUE(p.play.WaitFor([&] { return hang[0]->_activ; }, 1.5f));
      EXPECT_EQ(m->_countTargetAll, before);
      slidRefused = true;
      continue;
    }
    if (!flyingRefused && !m->HangerBusy() && hang.size() >= 2) {
      const int before = m->_countTargetAll;
      p.play.Drag(hang[0]->transform()->position(), p.Bar(), 4);
      ASSERT_TRUE(hang[0]->isMoving);
      p.play.Drag(hang[1]->transform()->position(), p.Bar(), 3);
      EXPECT_TRUE(hang[1]->IsRoutineRunning("IEReturn")) << "a second drop while one flies";
      ASSERT_TRUE(p.play.WaitFor([&] { return Wardrobe::Placed(hang[0]) && hang[1]->_activ; }, 2));
      EXPECT_EQ(m->_countTargetAll, before + 1);
      EXPECT_NE(hang[1]->transform()->parent()->parent(), p.hanger()->transform());
      flyingRefused = true;
      continue;
    }
    C_ClothesMover* shelfOne = p.Next(false);
    if (!wrongRefused && shelfOne) {
      // Onto another garment's shelf place.
      for (auto& o2 : m->c_clotherMover)
        if (!o2->Hangs() && o2.get() != shelfOne) {
          const int before = m->_count;
          p.play.Drag(shelfOne->transform()->position(), o2->c_target->transform()->position());
          ASSERT_TRUE(p.play.WaitFor([&] { return shelfOne->_activ; }, 1.5f));
          EXPECT_EQ(m->_count, before);
          EXPECT_NEAR(shelfOne->transform()->position().x, shelfOne->_usedPos->position().x, 1e-3f);
          wrongRefused = true;
          break;
        }
      continue;
    }
    ASSERT_TRUE(p.PlaceNext());
  }
  EXPECT_TRUE(slidRefused && flyingRefused && wrongRefused);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::cupboard));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(m->_countTargetAll, 6);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WardrobeChore, ::testing::Values(1u, 4u, 2024u));

// Played twice in one visit the chore deals to its three slots again, not to six; and a
// report after the last placement does not end it a second time.
TEST(WardrobeRules, ReplayDealsAfreshAndTheEndComesOnce) {
  World w;
  Wardrobe p(w);
  ASSERT_NE(p.m(), nullptr);
  ASSERT_TRUE(p.PlaceAll());
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  p.m()->NextProduct(nullptr, p.m()->c_clotherMover[0].get());
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  p.m()->BeginGame();
  EXPECT_EQ(p.m()->l_usedProduct.size(), p.m()->mh_point.size());
  EXPECT_EQ(p.m()->l_point.size(), p.m()->mh_point.size());
  EXPECT_EQ(p.m()->l_allProduct.size(), p.m()->c_clotherMover.size() - p.m()->mh_point.size());
  ASSERT_TRUE(p.PlaceAll());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The bar is cleared after the 2nd and the 4th hung garment only.
TEST(WardrobeRules, BarClearsAfterSecondAndFourth) {
  World w;
  Wardrobe p(w);
  ASSERT_NE(p.m(), nullptr);
  p.play.Wait(1.2f);
  struct Case {
    int all;
    int countTarget;
    bool clears;
  };
  const Case cases[] = {{1, 1, false}, {2, 0, true},  {3, 1, false}, {4, 0, true},
                        {5, 1, false}, {6, 2, false}, {7, 3, false}};
  for (const Case& c : cases) {
    p.m()->NextTarget();
    EXPECT_EQ(p.m()->_countTargetAll, c.all);
    EXPECT_EQ(p.m()->_countTarget, c.countTarget) << c.all;
    EXPECT_EQ(p.m()->IsRoutineRunning("IEDiactivTarget"), c.clears) << c.all;
    EXPECT_EQ(p.m()->targetMoving, c.clears) << c.all;
    p.play.Wait(2.6f);  // a clearing is over: pause, out, in again
    EXPECT_FALSE(p.m()->targetMoving) << c.all;
  }
}

TEST(WardrobePicture, StartMiddleEnd) {
  World w(ChorePlay::Portrait(1));
  Wardrobe p(w);
  ASSERT_NE(p.m(), nullptr);
  p.play.Wait(1.2f);
  ASSERT_TRUE(p.play.Shot("wardrobe_start.png"));
  // A garment waits in each slot.
  for (auto& s : p.m()->mh_point)
    EXPECT_GT(
        ChorePlay::Differing(Renderer::frame(), s->position(), Color(0.96f, 0.8f, 0.65f, 1), 0.3f),
        0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(p.PlaceNext());
  p.play.Wait(0.3f);
  ASSERT_TRUE(p.play.Shot("wardrobe_middle.png"));
  ASSERT_TRUE(p.PlaceAll());
  p.play.Wait(0.5f);
  ASSERT_TRUE(p.play.Shot("wardrobe_end.png"));
}

C_CupboardMananger* OpenFromTheHouse(World& w) {
  return ChorePlay::OpenFromTheHouse<C_CupboardMananger>(w, RoomId::Bedroom, E_Level::cupboard);
}

TEST(WardrobeFromTheHouse, WonFromItsSpotAndBackInTheHouse) {
  World w(ChorePlay::Portrait());
  C_CupboardMananger* m = OpenFromTheHouse(w);
  ASSERT_NE(m, nullptr);
  Wardrobe p(w, m);
  ASSERT_TRUE(p.PlaceAll());
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::cupboard); }, 4));
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 25));
  EXPECT_TRUE(house_play::Spot(E_Level::cupboard)->_clean);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button with a garment still gliding back to its slot.
TEST(WardrobeFromTheHouse, LeftHalfDoneTheSpotStaysDirty) {
  World w(ChorePlay::Portrait());
  C_CupboardMananger* m = OpenFromTheHouse(w);
  ASSERT_NE(m, nullptr);
  Wardrobe p(w, m);
  ASSERT_TRUE(p.PlaceNext());
  ASSERT_TRUE(w.WaitUntil([&] { return p.Next() != nullptr; }, 3));
  C_ClothesMover* g = p.Next();
  w.Press(g->transform()->position());
  w.MoveTo(vec3(0, 3.8f, 0), 6);
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(house_play::Spot(E_Level::cupboard)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::cupboard));
  EXPECT_EQ(house_play::OpenLevel(E_Level::cupboard), nullptr);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

}  // namespace
