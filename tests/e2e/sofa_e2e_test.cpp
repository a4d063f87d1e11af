// The sofa chore played through the pointer driver: every toy into its own box, the boxes
// slide out and the level is won.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_sofa_mananger.h"
#include "chores/kitchen_room_cabinet/c_toy_mover.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Player {
 public:
  explicit Player(World& w) : play(w) { m_ = play.Open<C_SofaMananger>("sofa"); }
  C_SofaMananger* manager() const { return m_; }
  std::vector<C_ToyMover*> Toys() const { return ChorePlay::Items(m_->c_toyMover); }
  // Over the middle of the box the toy belongs in.
  static vec3 BoxOf(const C_ToyMover* t) {
    Transform* c = t->mh_targetParent->transform()->Find(t->nameTarget);
    return c->position() + vec3(0, 1.1f, 0);
  }
  static bool Placed(const C_ToyMover* t) {
    return ChorePlay::PlacedUnder(t, t->mh_targetParent->transform());
  }
  bool WaitReady() { return play.WaitAllActive(Toys()); }

  ChorePlay play;

 private:
  C_SofaMananger* m_ = nullptr;
};

std::string LastClick() {
  auto* s = C_SaundMananger::mc_this.get();
  for (auto* v : {s->mh_LevelsSaundClick_0.get(), s->mh_LevelsSaundClick_1.get()})
    if (v->isPlaying() && v->time() < 0.05f) return v->clip->name;
  return "";
}

class SofaChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SofaChore, EveryToyIntoItsBox) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  std::vector<float> depths;
  int left = 6;
  for (C_ToyMover* t : p.Toys()) {
    p.play.Press(t->transform()->position());
    p.play.Carry(Player::BoxOf(t), 8);
    // The arrow stands over its box while it is held.
    Transform* arrow = C_Arrows::mc_this->mh_arrow[0].get();
    EXPECT_EQ(arrow->parent(), t->mh_targetParent->transform());
    EXPECT_NEAR(t->transform()->position().z, C_ToyMover::kDragZ, 1e-5f);
    p.play.Release();
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(t); }, 2)) << t->gameObject()->name;
    EXPECT_EQ(p.manager()->_count, --left);
    depths.push_back(t->transform()->localPosition().z);
    p.play.Wait(0.3f);
  }
  // Each toy put away lies one depth step behind the one before.
  for (size_t i = 1; i < depths.size(); ++i) EXPECT_GT(depths[i], depths[i - 1]);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::sofa));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  // The boxes leave along their curves.
  p.play.Wait(2);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_NEAR(p.manager()->mh_box[i]->localPosition().x, p.manager()->ac_boxMove[i].Evaluate(0),
                0.05f);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The wrong box, a drop over nothing, a second finger on a flying toy: only glides back.
TEST_P(SofaChore, MistakesGlideBack) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  auto toys = p.Toys();
  C_ToyMover* teddy = toys[0];
  C_ToyMover* car = toys[3];
  ASSERT_NE(teddy->mh_targetParent, car->mh_targetParent);
  Transform* home = teddy->transform()->parent();

  p.play.Drag(teddy, Player::BoxOf(car));
  EXPECT_EQ(LastClick(), "Saund/OtherSaund/WrongItem");
  ASSERT_TRUE(p.play.WaitFor([&] { return teddy->_activ; }, 1));
  EXPECT_EQ(teddy->transform()->parent(), home);
  EXPECT_NEAR(teddy->transform()->localPosition().x, 0, 1e-5f);

  p.play.Drag(teddy, vec3(0, 3.5f, 0));  // the wall: nothing there
  EXPECT_EQ(LastClick(), "Saund/OtherSaund/ReturnItem");
  ASSERT_TRUE(p.play.WaitFor([&] { return teddy->_activ; }, 1));

  p.play.Drag(teddy, car->transform()->position());  // onto another toy
  EXPECT_EQ(LastClick(), "Saund/OtherSaund/WrongItem");
  ASSERT_TRUE(p.play.WaitFor([&] { return teddy->_activ; }, 1));
  EXPECT_EQ(p.manager()->_count, 6);

  p.play.Drag(teddy, Player::BoxOf(teddy));
  p.play.Wait(2.0f / 60);
  p.play.Press(teddy->transform()->position());
  p.play.Carry(vec3(0, 0, 0), 4);
  p.play.Release();
  ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(teddy); }, 2));
  EXPECT_EQ(p.manager()->_count, 5);

  for (C_ToyMover* t : toys) {
    if (t == teddy) continue;
    p.play.Drag(t, Player::BoxOf(t));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(t); }, 2));
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::sofa));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SofaChore, ::testing::Values(1u, 5u, 99u));

TEST(SofaPicture, ToysLieInTheirBoxes) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  p.play.Wait(0.5f);
  ASSERT_TRUE(p.play.Shot("sofa_start.png"));
  auto toys = p.Toys();
  for (size_t i = 0; i + 1 < toys.size(); ++i) {
    p.play.Drag(toys[i], Player::BoxOf(toys[i]));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(toys[i]); }, 2));
  }
  p.play.Wait(0.5f);
  ASSERT_TRUE(p.play.Shot("sofa_boxes.png"));
  // The red box is where its curve brought it: its front's red under the box's middle.
  Transform* red = p.manager()->mh_box[0].get();
  Color c = ChorePlay::PixelAt(Renderer::frame(), red->position() + vec3(0.9f, 0.2f, 0));
  EXPECT_GT(c.r, 0.7f);
  EXPECT_LT(c.b, 0.4f);
}

}  // namespace
