// The stove chore's rules: the tenth thing on the tenth point and no two on one, the holder
// that bounces for each kind of thing, the pots after the tenth placement, and the pot sound.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "chores/kitchen_room_cabinet/c_stove_mananger.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

TEST(StoveDeal, TheTenthThingStartsOnTheTenthPoint) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    WorldOptions o;
    o.seed = seed;
    World w(o);
    auto* m = dynamic_cast<C_StoveMananger*>(DevLevel::Start("stove"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->c_dishes[9]->transform()->parent(), m->mh_point[9]->transform());
    std::set<Transform*> points;
    for (auto& d : m->c_dishes) points.insert(d->transform()->parent());
    EXPECT_EQ(points.size(), 10u) << "seed " << seed;
  }
}

struct Bounce {
  Dish2_Belong belong;
  int holder;  // 0 bottles, 1 spoons, 2 green burner, 3 red burner, -1 none
};
void PrintTo(const Bounce& b, std::ostream* os) { *os << EnumName(b.belong); }
class StoveCount : public ::testing::TestWithParam<Bounce> {};

TEST_P(StoveCount, EachPlacementBouncesItsHolder) {
  World w;
  auto* m = dynamic_cast<C_StoveMananger*>(DevLevel::Start("stove"));
  ASSERT_NE(m, nullptr);
  w.Advance(1.5f);
  Transform* holders[] = {m->keChaiLoTf.get(), m->keSpoonTf.get(), m->potGreenTf.get(),
                          m->potRedTf.get()};
  m->AddCount(GetParam().belong);
  w.Frames(3);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(holders[i]->localScale() != vec3(1), i == GetParam().holder) << "holder " << i;
  EXPECT_EQ(m->_count, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoveCount,
    ::testing::Values(Bounce{Dish2_Belong::Chai, 0}, Bounce{Dish2_Belong::Muoi, 1},
                      Bounce{Dish2_Belong::PotGreen, 2}, Bounce{Dish2_Belong::PotRed, 3},
                      Bounce{Dish2_Belong::Noi, -1}, Bounce{Dish2_Belong::None, -1}));

// The tenth placement brings the pots in, without the pot sound; each pot placed sounds; the
// second ends the level.
TEST(StovePots, ComeAfterTheTenthAndTheSecondEndsTheLevel) {
  World w;
  auto* m = dynamic_cast<C_StoveMananger*>(DevLevel::Start("stove"));
  ASSERT_NE(m, nullptr);
  w.Advance(1.5f);
  auto potSound = [] {
    for (auto* v : {C_SaundMananger::mc_this->mh_LevelsSaundClick_0.get(),
                    C_SaundMananger::mc_this->mh_LevelsSaundClick_1.get()})
      if (v->isPlaying() && v->clip->name == "Saund/Kitchen/Stove/Pots") return true;
    return false;
  };
  for (int i = 0; i < 9; ++i) m->AddCount(Dish2_Belong::Noi);
  EXPECT_FALSE(m->c_dishesPots[0]->gameObject()->transform()->parent() ==
               m->mh_potsParent[0]->transform());
  m->AddCount(Dish2_Belong::Noi);
  EXPECT_FALSE(potSound());
  ASSERT_TRUE(w.WaitUntil([&] { return m->c_dishesPots[1]->_activ; }, 3)) << "pots in";
  EXPECT_EQ(m->c_dishesPots[0]->transform()->parent(), m->mh_potsParent[0]->transform());
  m->AddCount(Dish2_Belong::PotGreen);
  EXPECT_TRUE(potSound());
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::stove));
  m->AddCount(Dish2_Belong::PotRed);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::stove));
}

}  // namespace
