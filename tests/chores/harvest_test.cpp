// Harvest and plant: the stages' gates. Only a planted seedling counts when the can reports
// it, and each only once; the bags slide away when they are empty; the can comes in at the
// drop of the last seedling.
#include "chores/bathroom_game_greenhouse/harvest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class Harvest : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<ThuHoachManager*>(DevLevel::Start("thuhoach"));
    ASSERT_NE(m, nullptr);
    for (TuiMam* bag : {m->tuiMamCarot.get(), m->tuiMamCuCai.get()})
      for (auto& s : bag->mamItems) seeds.push_back(s.get());
    // Straight to the planting: the bags in, their seedlings ready.
    for (TuiMam* bag : {m->tuiMamCarot.get(), m->tuiMamCuCai.get()}) bag->StartGame();
    w.Advance(0.6f);
  }
  // Planted as a drop would, without the flight.
  void PlantAt(MamItem* s, int plot) { m->TrongMam(m->mamTargets[plot].get(), s); }
  BinhNuocTarget* Water(MamItem* s) { return s->GetComponent<BinhNuocTarget>(); }
  World w;
  ThuHoachManager* m = nullptr;
  std::vector<MamItem*> seeds;
};

// The reports the can could make, in order, and how many seedlings have sprouted after them.
struct Reports {
  const char* name;
  std::vector<int> planted;  // seedlings planted before the can reports
  std::vector<int> reports;  // seedlings the can reports, in order
  size_t counted;
};
void PrintTo(const Reports& r, std::ostream* os) { *os << r.name; }

class WateredReports : public Harvest, public ::testing::WithParamInterface<Reports> {};

TEST_P(WateredReports, OnlyAPlantedSeedlingCountsAndOnlyOnce) {
  const Reports& c = GetParam();
  for (size_t i = 0; i < c.planted.size(); ++i) PlantAt(seeds[c.planted[i]], int(i));
  for (int r : c.reports) m->DoneTuoiNuoc(Water(seeds[r]));
  EXPECT_EQ(m->mamItems.size(), c.counted);
  for (int r : c.reports)
    EXPECT_EQ(seeds[r]->nayMamTf->gameObject()->activeSelf(), seeds[r]->planted);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::thuhoach));
}

INSTANTIATE_TEST_SUITE_P(Table, WateredReports,
                         ::testing::Values(Reports{"never_planted", {}, {0}, 0},
                                           Reports{"planted_once", {0}, {0}, 1},
                                           Reports{"planted_twice_reported", {0}, {0, 0}, 1},
                                           Reports{"one_of_two", {0, 1}, {1, 2}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Harvest, EveryPlotWateredOnceWinsAndAnEmptiedBagSlidesAway) {
  TuiMam* radish = m->tuiMamCuCai.get();
  ASSERT_EQ(seeds.size(), 3u);
  EXPECT_EQ(radish->transform()->localPosition(), vec3(0));
  PlantAt(seeds[2], 0);  // the radish bag's only seedling
  EXPECT_TRUE(radish->listMam.empty());
  w.Advance(0.6f);
  EXPECT_EQ(radish->transform()->localPosition(), radish->startLocalPos);
  EXPECT_FALSE(m->binhNuoc->gameObject()->activeSelf());
  PlantAt(seeds[0], 1);
  PlantAt(seeds[1], 2);
  // The last plot taken: the plots stop taking drops and the can comes in.
  EXPECT_TRUE(m->binhNuoc->gameObject()->activeSelf());
  for (auto& p : m->mamTargets) EXPECT_FALSE(p->GetComponent<BoxCollider>()->enabled);
  for (MamItem* s : seeds) m->DoneTuoiNuoc(Water(s));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::thuhoach));
}

}  // namespace
