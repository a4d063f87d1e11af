// Flower pots: the board's close-up and refill, the arrows on the free pots of one colour by
// the pots' numbering, and the counts that bring the can in and end the level.
#include "chores/bathroom_game_greenhouse/flower_pots.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/dev_level.h"
#include "house/toolkit/c_arrows.h"

using namespace engine;
using engine::testing::World;

namespace {

class FlowerPotBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<ChauHoaManager*>(DevLevel::Start("chauhoa"));
    ASSERT_NE(m, nullptr);
    w.Advance(0.6f);
  }
  // Where each board flower sits: the slot index its parent is.
  std::vector<int> Slots() const {
    std::vector<int> out;
    for (auto& f : m->leaveItems)
      for (size_t i = 0; i < m->posProducts.size(); ++i)
        if (f->transform()->parent() == m->posProducts[i].get()) out.push_back(int(i));
    return out;
  }
  // The pots an arrow stands on.
  std::set<Transform*> Arrowed() const {
    std::set<Transform*> out;
    for (auto& a : C_Arrows::mc_this->mh_arrow)
      if (a->parent() != C_Arrows::mc_this->mh_parentStart->transform()) out.insert(a->parent());
    return out;
  }
  World w;
  ChauHoaManager* m = nullptr;
};

TEST_F(FlowerPotBoard, APlantedFlowersGapClosesUpAndOnlyTheEndIsRefilled) {
  ASSERT_EQ(m->leaveItems.size(), 3u);
  EXPECT_EQ(m->itemList.size(), 3u);
  EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2}));
  ChauHoaItem* second = m->leaveItems[1].get();
  ChauHoaItem* third = m->leaveItems[2].get();
  m->DoneTrongHoa(m->leaveItems[0].get());
  // The followers slide one slot on; the last slot takes a reserve flower.
  EXPECT_EQ(m->leaveItems[0].get(), second);
  EXPECT_EQ(m->leaveItems[1].get(), third);
  EXPECT_EQ(m->leaveItems.size(), 3u);
  EXPECT_EQ(m->itemList.size(), 2u);
  w.Advance(0.6f);
  EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2}));
  for (auto& f : m->leaveItems) EXPECT_TRUE(f->active);
  // Once the reserve is empty, the slots past the last flower stay empty.
  while (!m->itemList.empty()) m->DoneTrongHoa(m->leaveItems[0].get());
  w.Advance(0.6f);
  EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2}));
  m->DoneTrongHoa(m->leaveItems[1].get());
  w.Advance(0.6f);
  EXPECT_EQ(Slots(), (std::vector<int>{0, 1}));
}

struct Arrows {
  bool yellow;
  std::vector<int> taken;  // pot numbers already holding a flower
  std::vector<int> shown;  // indexes into that colour's pots
};
class PotArrows : public FlowerPotBoard, public ::testing::WithParamInterface<Arrows> {};

TEST_P(PotArrows, StandOnTheFreePotsOfTheColour) {
  const Arrows& c = GetParam();
  for (int id : c.taken) m->AddCellId(id);
  m->ShowArrows(c.yellow, true);
  const auto& pots = c.yellow ? m->hoaVangTargets : m->hoaXanhTargets;
  std::set<Transform*> want;
  for (int i : c.shown) want.insert(pots[i]->transform());
  EXPECT_EQ(Arrowed(), want);
  m->ShowArrows(c.yellow, false);
  EXPECT_TRUE(Arrowed().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, PotArrows,
                         ::testing::Values(Arrows{true, {}, {0, 1, 2}}, Arrows{true, {1}, {0, 2}},
                                           Arrows{true, {4, 5}, {0, 1, 2}},
                                           Arrows{false, {4, 6}, {1}},
                                           Arrows{false, {0, 1, 2}, {0, 1, 2}},
                                           Arrows{false, {4, 5, 6}, {}}));

TEST_F(FlowerPotBoard, TheCanComesAfterTheLastFlowerAndTheLastPotEndsTheLevel) {
  const int n = m->itemCnt;
  for (int i = 0; i < n - 1; ++i) m->ItemDoneMove();
  EXPECT_FALSE(m->binhNuoc->gameObject()->activeSelf());
  m->ItemDoneMove();
  EXPECT_TRUE(m->binhNuoc->gameObject()->activeSelf());
  std::vector<ChauHoaTarget*> pots;
  for (auto* l : {&m->hoaVangTargets, &m->hoaXanhTargets})
    for (auto& p : *l) pots.push_back(p.get());
  for (size_t i = 0; i < pots.size(); ++i) {
    EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::chauhoa));
    m->DoneTuoiNuoc(pots[i]->GetComponent<BinhNuocTarget>());
    EXPECT_FALSE(pots[i]->boxCollider->enabled);
    EXPECT_TRUE(pots[i]->hoa2->gameObject()->activeSelf());
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::chauhoa));
}

}  // namespace
