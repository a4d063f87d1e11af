// The TV chore played through the pointer driver: every disc onto its free place on the shelf,
// then the player's button; the music sinks and the level is won three seconds later.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_dvd_button.h"
#include "chores/kitchen_room_cabinet/c_dvd_mover.h"
#include "chores/kitchen_room_cabinet/c_tv_mananger.h"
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
  explicit Player(World& w) : play(w) { m_ = play.Open<C_TVMananger>("tv"); }
  C_TVMananger* manager() const { return m_; }
  std::vector<C_DVDMover*> Discs() const { return ChorePlay::Items(m_->c_DVDMover); }
  static vec3 SlotOf(const C_DVDMover* d) {
    return d->c_target->transform()->Find(d->nameTarget)->position();
  }
  static bool Placed(const C_DVDMover* d) {
    return ChorePlay::PlacedUnder(d, d->c_target->transform());
  }
  bool WaitReady() { return play.WaitAllActive(Discs()); }
  bool PlaceAll() {
    for (C_DVDMover* d : Discs()) {
      play.Drag(d, SlotOf(d));
      if (!play.WaitFor([&] { return Placed(d); }, 1)) return false;
      play.Wait(0.3f);
    }
    return true;
  }
  C_DVDButton* button() const { return m_->c_dvdButton.get(); }
  vec3 ButtonAt() const { return button()->transform()->position(); }

  ChorePlay play;

 private:
  C_TVMananger* m_ = nullptr;
};

int Logged(const std::string& line) {
  auto all = Log::Captured();
  return static_cast<int>(
      std::count_if(all.begin(), all.end(), [&](const LogLine& l) { return l.text == line; }));
}

class TVChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TVChore, DiscsThenTheButtonWinTheLevel) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  // The disc dealt to the odd start point rests with its second picture.
  for (C_DVDMover* d : p.Discs()) {
    const bool odd = d->transform()->parent()->gameObject() == p.manager()->mh_pointStart_0.get();
    EXPECT_EQ(d->_id, odd ? 1 : 0);
    EXPECT_EQ(d->mh_SpriteRenderer->sprite, d->ms_Sprite[d->_id]);
  }
  for (C_DVDMover* d : p.Discs()) {
    p.play.Drag(d, Player::SlotOf(d));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(d); }, 1)) << d->gameObject()->name;
    EXPECT_EQ(d->mh_SpriteRenderer->sprite, d->ms_Sprite[2]);
    const vec3 slot = Player::SlotOf(d);
    EXPECT_NEAR(d->transform()->position().x, slot.x, 1e-4f);
    EXPECT_NEAR(d->transform()->position().y, slot.y, 1e-4f);
    p.play.Wait(0.3f);
  }
  // The last disc only arms the button.
  EXPECT_EQ(p.manager()->_count, 0);
  EXPECT_TRUE(p.button()->_activ);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::tv));
  EXPECT_TRUE(C_Arrows::mc_this->mh_arrow[0]->gameObject()->activeInHierarchy());

  p.play.Tap(p.ButtonAt());
  EXPECT_FALSE(p.button()->_activ);
  EXPECT_TRUE(p.button()->mh_particle->activeSelf());
  EXPECT_EQ(p.button()->mh_spriteRenderer->sprite, p.button()->ms_sprite[1]);
  ASSERT_TRUE(p.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::tv); }, 6));
  EXPECT_LE(p.button()->mh_BGSaund->volume(), 0.2f);
  for (auto& l : p.button()->mh_light) EXPECT_FALSE(l->activeSelf());
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(Logged("OnMouseDown DVD"), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A child's mistakes: the button before the discs, a disc on another's place, one let go in
// mid-air, a second finger on a disc in flight; the chore is still won.
TEST_P(TVChore, MistakesCostOnlyAGlideBack) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  auto discs = p.Discs();

  p.play.Tap(p.ButtonAt());
  EXPECT_EQ(Logged("OnMouseDown DVD"), 1);
  EXPECT_FALSE(p.button()->mh_particle->activeSelf());

  C_DVDMover* first = discs[0];
  Transform* home = first->transform()->parent();
  p.play.Drag(first, Player::SlotOf(discs[1]));
  EXPECT_FALSE(first->_activ);
  ASSERT_TRUE(p.play.WaitFor([&] { return first->_activ; }, 1));
  EXPECT_EQ(first->transform()->parent(), home);
  EXPECT_EQ(first->mh_SpriteRenderer->sprite, first->ms_Sprite[first->_id]);

  p.play.Drag(first, vec3(0, -1, 0));  // the empty floor between rug and shelf
  ASSERT_TRUE(p.play.WaitFor([&] { return first->_activ; }, 1));
  EXPECT_EQ(p.manager()->_count, 4);

  // Dropped on its place, then pressed again while it flies: nothing takes it.
  p.play.Drag(first, Player::SlotOf(first));
  p.play.Wait(2.0f / 60);
  p.play.Press(first->transform()->position());
  p.play.Carry(vec3(0, -3, 0), 4);
  p.play.Release();
  ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(first); }, 1));
  EXPECT_EQ(p.manager()->_count, 3);

  for (C_DVDMover* d : discs) {
    if (d == first) continue;
    p.play.Drag(d, Player::SlotOf(d));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(d); }, 1));
    p.play.Wait(0.3f);
  }
  p.play.Tap(p.ButtonAt());
  p.play.Tap(p.ButtonAt());  // a second press: only the log line
  ASSERT_TRUE(p.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::tv); }, 6));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(Logged("OnMouseDown DVD"), 3);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TVChore, ::testing::Values(1u, 9u, 77u, 2024u));

// The music dip: 0.8 of volume a second down to 0.2, then three seconds. From at or below 0.2
// the wait starts at once; sound off changes nothing.
TEST(TVButton, TheDipAndTheWait) {
  struct Case {
    float volume;
    bool soundOn;
    float wins;  // seconds from the press to the win
  };
  for (Case c : {Case{1.0f, true, 4.0f}, Case{0.6f, true, 3.5f}, Case{0.2f, true, 3.0f},
                 Case{0.1f, true, 3.0f}, Case{0.6f, false, 3.5f}}) {
    World w;
    Player p(w);
    ASSERT_NE(p.manager(), nullptr);
    PlayerData::SetSound(c.soundOn);
    ASSERT_TRUE(p.WaitReady());
    p.button()->bgVolume = c.volume;
    p.button()->StartGame();
    p.button()->ActivButton();
    p.play.Tap(p.ButtonAt());
    const float early = c.wins - 0.1f;
    p.play.Wait(early);
    EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::tv)) << c.volume;
    EXPECT_TRUE(p.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::tv); }, 0.25f))
        << c.volume;
    if (c.volume > 0.2f) {
      EXPECT_LE(p.button()->mh_BGSaund->volume(), 0.2f);
      EXPECT_GT(p.button()->mh_BGSaund->volume(), 0.17f);  // one frame's step below at most
    }
  }
}

TEST(TVPicture, EveryDiscStandsInItsPlace) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  ASSERT_TRUE(p.play.Shot("tv_start.png"));
  ASSERT_TRUE(p.PlaceAll());
  p.play.Wait(0.5f);
  ASSERT_TRUE(p.play.Shot("tv_placed.png"));
  // The disc's case colour where its place's slot is.
  for (C_DVDMover* d : p.Discs()) {
    Color c = ChorePlay::PixelAt(Renderer::frame(), Player::SlotOf(d));
    EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.3f) << d->gameObject()->name;
  }
  p.play.Tap(p.ButtonAt());
  p.play.Wait(1);
  ASSERT_TRUE(p.play.Shot("tv_on.png"));
}

}  // namespace
