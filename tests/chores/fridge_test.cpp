// The fridge chore's rules: four products dealt, a refill for each placement and the close-up
// in slot order, a refill never taking a product out of the hand, the air or its shelf, the
// drop sound by kind, and the "fridge" post on every drag event.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <ostream>
#include <set>
#include <string>

#include "chores/kitchen_room_cabinet/c_fridge_mananger.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class Fridge : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_FridgeMananger*>(DevLevel::Start("fridge"));
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(w.WaitUntil([&] { return Slot(3) && Slot(3)->_activ; }, 2));
  }
  C_ProductMove* Slot(size_t i) const {
    return i < m->l_usedProduct.size() ? m->l_usedProduct[i].get() : nullptr;
  }
  static vec3 ShelfOf(const C_ProductMove* p) {
    return p->c_target->transform()->Find(p->targetName)->position();
  }
  void Place(C_ProductMove* p) {
    w.Press(p->transform()->position());
    w.MoveTo(ShelfOf(p), 6);
    w.Release();
  }
  World w;
  C_FridgeMananger* m = nullptr;
};

// Eight products: four dealt; each of the first four placements brings one more, so the slots
// stay full; the product below a placed one moves up into its slot.
TEST_F(Fridge, EachPlacementRefillsAndTheRestCloseUp) {
  EXPECT_EQ(m->l_usedProduct.size(), 4u);
  EXPECT_EQ(m->l_allProduct.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(Slot(i)->transform()->position().y, m->mh_point[i]->position().y, 1e-4f);
  C_ProductMove* second = Slot(1);
  Place(Slot(0));
  ASSERT_TRUE(w.WaitUntil([&] { return m->_count == 7; }, 1));
  EXPECT_EQ(Slot(0), second);
  EXPECT_EQ(m->l_usedProduct.size(), 4u);
  EXPECT_EQ(m->l_allProduct.size(), 3u);
  w.Advance(0.55f);  // the slide up takes half a second
  EXPECT_NEAR(second->transform()->position().y, m->mh_point[0]->position().y, 1e-4f);
  for (int placed = 1; placed < 8; ++placed) {
    ASSERT_TRUE(w.WaitUntil([&] { return Slot(0)->_activ; }, 1));
    Place(Slot(0));
    ASSERT_TRUE(w.WaitUntil([&] { return m->_count == 7 - placed; }, 1)) << placed;
    if (placed < 7) {
      EXPECT_EQ(m->l_usedProduct.size(), size_t(std::min(4, 7 - placed))) << placed;
    }
  }
}

// The refill after a landing sends every product shown to its slot; one in flight or in the
// hand is not slid or woken (it would be pulled out of the air, or from under the finger).
TEST_F(Fridge, ARefillLeavesAFlyingOrHeldProductAlone) {
  C_ProductMove* flying = Slot(0);
  Place(flying);
  EXPECT_FALSE(flying->_activ);
  flying->AcrivDishes(m->mh_point[2].get());
  w.Frames(3);
  EXPECT_FALSE(flying->_activ);
  ASSERT_TRUE(w.WaitUntil(
      [&] { return flying->transform()->parent() == flying->c_target->transform(); }, 1));
  w.Advance(0.6f);
  EXPECT_FALSE(flying->_activ) << "placed for good";

  ASSERT_TRUE(w.WaitUntil([&] { return Slot(1)->_activ; }, 1));
  C_ProductMove* held = Slot(1);
  w.Press(held->transform()->position());
  w.MoveTo({-0.5f, -3.6f, 0}, 4);
  held->AcrivDishes(m->mh_point[3].get());
  w.Frames(10);
  EXPECT_NEAR(held->transform()->position().x, -0.5f, 1e-3f) << "still under the finger";
  EXPECT_NEAR(held->transform()->position().y, -3.6f, 1e-3f);
  w.Release();  // over nothing: back to the slot it was last sent to
  ASSERT_TRUE(w.WaitUntil([&] { return held->_activ; }, 1));
  EXPECT_NEAR(held->transform()->position().y, m->mh_point[3]->position().y, 1e-4f);
}

struct Kind {
  int type;
  const char* clip;  // the drop's one-shot, "" none
};
void PrintTo(const Kind& k, std::ostream* os) { *os << "type " << k.type; }
class DropSounds : public Fridge, public ::testing::WithParamInterface<Kind> {};

TEST_P(DropSounds, FollowTheKindOfProduct) {
  C_ProductMove* p = Slot(0);
  p->type = GetParam().type;
  std::set<std::string> heard;
  auto listen = [&] {
    for (auto* v : {C_SaundMananger::mc_this->mh_LevelsSaundClick_0.get(),
                    C_SaundMananger::mc_this->mh_LevelsSaundClick_1.get()})
      if (v->isPlaying()) heard.insert(v->clip->name);
  };
  w.Press(p->transform()->position());
  w.MoveTo(ShelfOf(p), 6);
  heard.clear();
  w.Release();
  listen();
  w.WaitUntil([&] { return p->transform()->parent() == p->c_target->transform(); }, 1);
  listen();
  EXPECT_TRUE(heard.count("Saund/Kitchen/Fridge/Drop")) << "the landing always sounds";
  const std::set<std::string> kinds = {"Saund/Ogg/sx_food", "Saund/Ogg/sx_egg",
                                       "Saund/Ogg/sx_bottle", "Saund/Ogg/sx_can"};
  for (auto& k : kinds) EXPECT_EQ(heard.count(k), k == GetParam().clip ? 1u : 0u) << k;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DropSounds,
                         ::testing::Values(Kind{1, "Saund/Ogg/sx_food"},
                                           Kind{2, "Saund/Ogg/sx_egg"},
                                           Kind{3, "Saund/Ogg/sx_bottle"},
                                           Kind{4, "Saund/Ogg/sx_can"}, Kind{0, ""}, Kind{5, ""}));

TEST_F(Fridge, EveryDragEventPostsTheChoreName) {
  int posts = 0;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               if (std::any_cast<std::string>(a) == "fridge")
                                                 ++posts;
                                             }));
  C_ProductMove* p = Slot(2);
  w.Press(p->transform()->position());
  w.Frames(5);  // held still: the drag events still come
  const int still = posts;
  EXPECT_GE(still, 4);
  w.MoveTo({0, 0, 0}, 5);
  EXPECT_EQ(posts, still + 5);
  w.Release();
  EXPECT_EQ(posts, still + 5) << "nothing on release";
}

}  // namespace
