// The cabinet desk chore played through the pointer driver: every thing into its holder on the
// desk; the holders bounce; the level is won.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chores/kitchen_room_cabinet/c_table_cabinet_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_obj_mover.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// Opens the chore on construction and turns its things into world points the pointer can aim at.
// Things() and WaitReady() go through the manager, so a test checks manager() for null before
// calling either.
class Player {
 public:
  explicit Player(World& w) : play(w) { m_ = play.Open<C_TableCabinetMananger>("tableCabinet"); }
  C_TableCabinetMananger* manager() const { return m_; }
  std::vector<C_TableObjMover*> Things() const { return ChorePlay::Items(m_->c_tableObj); }
  // The slot is the child of the thing's target that bears the thing's targetName, so that child
  // has to exist in the layout: the result of Find is used at once.
  static vec3 SlotOf(const C_TableObjMover* t) {
    return t->c_target->transform()->Find(t->targetName)->position();
  }
  static bool Placed(const C_TableObjMover* t) {
    return ChorePlay::PlacedUnder(t, t->c_target->transform());
  }
  bool WaitReady() { return play.WaitAllActive(Things()); }

  ChorePlay play;

 private:
  C_TableCabinetMananger* m_ = nullptr;
};

class DeskChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(DeskChore, EveryThingIntoItsHolder) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  // Counts down beside the manager: after the first thing both stand at 5, after the sixth at 0,
  // so a placement counted twice or missed fails at that very thing.
  int left = 6;
  for (C_TableObjMover* t : p.Things()) {
    p.play.Press(t->transform()->position());
    // Carried but not yet released, because the picture and the active place are checked while the
    // thing hovers over its slot.
    p.play.Carry(Player::SlotOf(t), 8);
    // Its place blinks with its own picture.
    EXPECT_EQ(t->mh_targetSpriteRenderer->sprite, t->ms_sprite);
    EXPECT_TRUE(t->c_target->mh_target->activeSelf());
    p.play.Release();
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(t); }, 1)) << t->gameObject()->name;
    EXPECT_EQ(p.manager()->_count, --left);
    p.play.Wait(0.45f);  // the holder's bounce is over
    // The holder that bounces sits two levels above the target; its scale must have settled back
    // to 1.
    Transform* holder = t->c_target->transform()->parent()->parent();
    EXPECT_NEAR(holder->localScale().x, 1, 1e-4f);
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::tableCabinet));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A thing dropped into the wrong holder, or let go in mid-air, glides back with only the
// return sound; one pressed again while it flies is not taken.
TEST_P(DeskChore, MissesGlideBack) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  auto things = p.Things();
  C_TableObjMover* pencil = things[0];
  C_TableObjMover* ruler = things[2];
  Transform* home = pencil->transform()->parent();
  // The pencil is let go over the ruler's slot; _activ turning true again marks the end of the
  // glide, and only then are parent and local position compared.
  p.play.Drag(pencil, Player::SlotOf(ruler));
  ASSERT_TRUE(p.play.WaitFor([&] { return pencil->_activ; }, 1));
  EXPECT_EQ(pencil->transform()->parent(), home);
  EXPECT_NEAR(pencil->transform()->localPosition().x, 0, 1e-5f);
  p.play.Drag(pencil, vec3(0, 3.5f, 0));
  ASSERT_TRUE(p.play.WaitFor([&] { return pencil->_activ; }, 1));
  // Two misses leave all 6 still to place.
  EXPECT_EQ(p.manager()->_count, 6);

  // Two frames after the release the pencil is still on its way, so this press lands in
  // mid-flight. Had it been taken, the carry to (0, -3) would pull the pencil off its course and
  // Placed would not come true.
  p.play.Drag(pencil, Player::SlotOf(pencil));
  p.play.Wait(2.0f / 60);
  p.play.Press(pencil->transform()->position());
  p.play.Carry(vec3(0, -3, 0), 4);
  p.play.Release();
  ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(pencil); }, 1));
  for (C_TableObjMover* t : things) {
    if (t == pencil) continue;
    p.play.Drag(t, Player::SlotOf(t));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(t); }, 1));
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::tableCabinet));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Both parameterised tests run once for each seed.
INSTANTIATE_TEST_SUITE_P(Seeds, DeskChore, ::testing::Values(1u, 8u, 31u, 2024u));

TEST(DeskPicture, ThingsStandInTheirHolders) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  ASSERT_TRUE(p.play.Shot("desk_start.png"));
  auto things = p.Things();
  // The pencil's place: the bare cup before, the pencil after.
  C_TableObjMover* pencil = things[0];
  const vec3 place = pencil->c_target->mh_target->transform()->position();
  // The colour at the place before anything is moved is the reference for both counts, so start
  // and end are measured alike.
  const Color tray = ChorePlay::PixelAt(Renderer::frame(), place);
  const int bare = ChorePlay::Differing(Renderer::frame(), place, tray, 0.2f);
  for (size_t i = 0; i < things.size(); ++i) {
    p.play.Drag(things[i], Player::SlotOf(things[i]));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(things[i]); }, 1));
  }
  p.play.Wait(0.5f);
  ASSERT_TRUE(p.play.Shot("desk_done.png"));
  // The margin is relative to the bare cup: if 10 samples differed at the start, more than 30 must
  // differ now.
  EXPECT_GT(ChorePlay::Differing(Renderer::frame(), place, tray, 0.2f),
            bare + 20);  // of 81 samples
}

}  // namespace
