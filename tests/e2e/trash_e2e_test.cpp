// The wastepaper chore played through the pointer driver: every scrap into the bin, one at a
// time; a press that never became a grab leaves no scrap locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chores/kitchen_room_cabinet/c_trash_mananger.h"
#include "chores/kitchen_room_cabinet/c_trash_mover.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Player {
 public:
  explicit Player(World& w) : play(w) { m_ = play.Open<C_TrashMananger>("trash"); }
  C_TrashMananger* manager() const { return m_; }
  std::vector<C_TrashMover*> Scraps() const { return ChorePlay::Items(m_->c_trashMover); }
  // Over the bin's opening.
  vec3 Bin() const { return m_->thungRacTf->position() + vec3(0, 1.4f, 0); }
  static bool InBin(const C_TrashMover* s) {
    return !s->_activ && !s->IsRoutineRunning("IEUsed") && s->transform()->parent() &&
           s->transform()->parent()->gameObject()->tag == "Trashcan";
  }
  bool WaitReady() {
    return play.WaitFor(
        [&] { return ChorePlay::AllActive(Scraps()) && !m_->IsRoutineRunning("IEStartGame"); }, 3);
  }

  ChorePlay play;

 private:
  C_TrashMananger* m_ = nullptr;
};

class TrashChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TrashChore, EveryScrapIntoTheBin) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  int left = 6;
  for (C_TrashMover* s : p.Scraps()) {
    p.play.Press(s->transform()->position());
    p.play.Carry(p.Bin(), 8);
    EXPECT_EQ(p.manager()->currentId, s->id);
    EXPECT_FALSE(s->mh_trashcan->activeSelf());  // the lid is up
    p.play.Release();
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::InBin(s); }, 1.5f)) << s->gameObject()->name;
    EXPECT_EQ(p.manager()->_count, --left);
    // Every flight ends at the same place in the bin's opening.
    EXPECT_NEAR(s->transform()->localPosition().y, C_TrashMover::kLandY, 1e-4f);
    EXPECT_NEAR(s->transform()->localPosition().z, 1, 1e-4f);
    EXPECT_TRUE(s->mh_trashcan->activeSelf());
    p.play.Wait(2.0f / 60);
    EXPECT_EQ(p.manager()->currentId, -1);
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::trash));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A press on a scrap still appearing, let go at once: the others still answer. A scrap held
// keeps the others still; a miss frees them at once; one in flight or in the bin is not taken.
TEST_P(TrashChore, OneScrapAtATimeAndNoSoftLock) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  auto scraps = p.Scraps();
  p.play.Wait(0.2f);  // still appearing
  ASSERT_FALSE(scraps[0]->_activ);
  p.play.Press(scraps[0]->transform()->position());
  p.play.Release();
  EXPECT_EQ(p.manager()->currentId, -1);
  ASSERT_TRUE(p.WaitReady());

  // Held: another scrap does not move.
  p.play.Press(scraps[0]->transform()->position());
  p.play.Carry(vec3(0, 2.5f, 0), 4);
  const vec3 other = scraps[1]->transform()->position();
  p.play.Release();  // a miss: the lock is free at once
  EXPECT_EQ(p.manager()->currentId, -1);
  p.play.Drag(other, p.Bin());
  ASSERT_TRUE(p.play.WaitFor([&] { return Player::InBin(scraps[1]); }, 1.5f));
  EXPECT_EQ(p.manager()->_count, 5);

  // Dragging a scrap in the bin does nothing; the one gliding back is taken over.
  p.play.Drag(scraps[1]->transform()->position(), vec3(-1, 3, 0));
  EXPECT_TRUE(Player::InBin(scraps[1]));
  ASSERT_TRUE(p.play.WaitFor([&] { return scraps[0]->_activ; }, 1));
  for (C_TrashMover* s : scraps) {
    if (Player::InBin(s)) continue;
    p.play.Drag(s->transform()->position(), p.Bin());
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::InBin(s); }, 1.5f)) << s->gameObject()->name;
    p.play.Wait(2.0f / 60);
  }
  EXPECT_EQ(p.manager()->_count, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::trash));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TrashChore, ::testing::Values(1u, 6u, 50u, 2024u));

// The arc's apex: 4.5 over the bin's opening for every drop the bin's mouth takes (it reaches
// 2.7 up, so the higher-drop rule never applies in this layout).
TEST(TrashFlight, TheApex) {
  struct Case {
    float dropY;  // in the mouth's space
    float apex;
  };
  for (Case c : {Case{0.3f, 4.5f}, Case{2.0f, 4.5f}}) {
    World w;
    Player p(w);
    ASSERT_NE(p.manager(), nullptr);
    ASSERT_TRUE(p.WaitReady());
    C_TrashMover* s = p.Scraps()[0];
    Transform* mouth = p.manager()->thungRacTf->Find("Mouth");
    p.play.Press(s->transform()->position());
    p.play.Carry(mouth->position() + vec3(0, c.dropY, 0), 8);
    p.play.Release();
    EXPECT_NEAR(s->ac_usedY.Evaluate(0.5f), c.apex, 1e-4f);
  }
}

TEST(TrashPicture, ScrapsDropIntoTheBin) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  ASSERT_TRUE(p.play.Shot("trash_start.png"));
  C_TrashMover* s = p.Scraps()[0];
  p.play.Press(s->transform()->position());
  p.play.Carry(p.Bin(), 8);
  ASSERT_TRUE(p.play.Shot("trash_held.png"));
  p.play.Release();
  ASSERT_TRUE(p.play.WaitFor([&] { return Player::InBin(s); }, 1.5f));
  p.play.Wait(0.3f);
  ASSERT_TRUE(p.play.Shot("trash_in.png"));
}

}  // namespace
