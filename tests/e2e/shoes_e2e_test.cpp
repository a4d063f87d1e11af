// The shoes chore played through the pointer driver, as a child would: from the game scene and
// the level pool to the recorded win. Every position is read from the live objects.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// The shoes chore under the hand of ChorePlay.
class Player {
 public:
  Player(World& w) : play(w) { m_ = play.Open<C_ShoesMananger>("shoes"); }
  C_ShoesMananger* manager() const { return m_; }
  std::vector<C_ShoesMover*> Shoes() const { return ChorePlay::Items(m_->c_shoesMover); }
  // The slot collider that carries the shoe's name, under the shoe's own place.
  static vec3 SlotOf(const C_ShoesMover* s) {
    Transform* slot = s->c_target->transform()->Find(s->gameObject()->name);
    return slot ? slot->position() : vec3(NAN);
  }
  bool WaitReady() { return play.WaitAllActive(Shoes()); }
  // Press the shoe where it lies, carry it to `to` in a few frames, let go.
  bool Placed(const C_ShoesMover* s) const {
    return ChorePlay::PlacedUnder(s, s->c_target->transform());
  }

  ChorePlay play;

 private:
  C_ShoesMananger* m_ = nullptr;
};

class ShoesChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ShoesChore, PlaysToItsRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  ASSERT_TRUE(p.WaitReady());
  const int before = PlayerData::MiniGameCount();
  int placed = 0;
  for (C_ShoesMover* s : p.Shoes()) {
    ASSERT_FALSE(PlayerData::IsDoneLevel(E_Level::shoes));
    p.play.Drag(s, Player::SlotOf(s));
    ASSERT_TRUE(p.play.WaitFor([&] { return p.Placed(s); }, 1)) << s->gameObject()->name;
    ++placed;
    EXPECT_EQ(p.manager()->_count, 6 - placed);
    p.play.Wait(0.5f);  // the cabinet's bounce is over before the next shoe is taken
    // It sits where its place's ghost stood.
    vec3 ghost = s->c_target->mh_target->transform()->position();
    EXPECT_NEAR(s->transform()->position().x, ghost.x, 1e-4f);
    EXPECT_NEAR(s->transform()->position().y, ghost.y, 1e-4f);
    EXPECT_NEAR(s->transform()->position().z, ghost.z, 1e-4f);
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(posted, std::vector<std::string>(6, "shoes"));
  p.play.Wait(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST_P(ShoesChore, AMissGlidesBackThenTheChoreIsWon) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  auto shoes = p.Shoes();
  C_ShoesMover* first = shoes[0];
  Transform* home = first->transform()->parent();
  const vec3 start = home->position();

  // Into another shoe's compartment: the slot there carries another name.
  p.play.Drag(first, Player::SlotOf(shoes[1]));
  EXPECT_FALSE(first->_activ);
  auto* sound = C_SaundMananger::mc_this.get();
  auto onVoice = [](const Ref<AudioSource>& v) { return v->isPlaying() ? v->clip->name : ""; };
  EXPECT_TRUE(onVoice(sound->mh_LevelsSaundClick_0) == "Saund/OtherSaund/ReturnItem" ||
              onVoice(sound->mh_LevelsSaundClick_1) == "Saund/OtherSaund/ReturnItem");
  p.play.Wait(0.25f);
  const vec3 mid = first->transform()->position();
  EXPECT_LT(glm::distance(vec2(mid), vec2(start)),
            glm::distance(vec2(Player::SlotOf(shoes[1])), vec2(start)));
  EXPECT_GT(glm::distance(vec2(mid), vec2(start)), 0.05f);
  ASSERT_TRUE(p.play.WaitFor([&] { return first->_activ; }, 1));
  EXPECT_EQ(first->transform()->parent(), home);
  EXPECT_NEAR(first->transform()->position().x, start.x, 1e-5f);
  EXPECT_NEAR(first->transform()->position().y, start.y, 1e-5f);
  EXPECT_EQ(p.manager()->_count, 6);

  for (C_ShoesMover* s : shoes) {
    p.play.Drag(s, Player::SlotOf(s));
    ASSERT_TRUE(p.play.WaitFor([&] { return p.Placed(s); }, 1)) << s->gameObject()->name;
  }
  EXPECT_EQ(p.manager()->_count, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShoesChore, ::testing::Values(1u, 7u, 42u, 2024u));

TEST(ShoesPicture, TheShoesAreWhereTheLayoutPutsThem) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  ASSERT_TRUE(p.play.Shot("shoes_start.png"));
  const raster::Image start = Renderer::frame();
  ASSERT_FALSE(start.Empty());
  auto* m = p.manager();
  // The rug's colour, read where no shoe can be: between the rows of start points.
  const Color floor = ChorePlay::PixelAt(start, vec3(0, -3.33f, 0));
  int occupied = 0;
  for (auto& pt : m->mh_startTransform) {
    const bool holds = pt->transform()->childCount() > 0;
    const int diff = ChorePlay::Differing(start, pt->transform()->position(), floor);
    if (holds) {
      ++occupied;
      EXPECT_GT(diff, 10) << pt->name << " should show its shoe";
    } else {
      EXPECT_EQ(diff, 0) << pt->name << " should show the bare rug";
    }
  }
  EXPECT_EQ(occupied, 6);

  // One shoe held over its compartment (its ghost blinks), and the burst as it lands.
  C_ShoesMover* held = p.Shoes()[0];
  p.play.Press(held->transform()->position());
  p.play.Carry(Player::SlotOf(held) + vec3(0.3f, -0.2f, 0), 20);
  ASSERT_TRUE(p.play.Shot("shoes_held.png"));
  p.play.Release();
  p.play.Wait(0.3f);
  ASSERT_TRUE(p.play.Shot("shoes_landed.png"));
  for (C_ShoesMover* s : p.Shoes()) {
    if (s != held) p.play.Drag(s, Player::SlotOf(s));
    ASSERT_TRUE(p.play.WaitFor([&] { return p.Placed(s); }, 1));
  }
  p.play.Wait(1.5f);  // the stars fade
  ASSERT_TRUE(p.play.Shot("shoes_end.png"));
  const raster::Image& end = Renderer::frame();
  const Color cell =
      ChorePlay::PixelAt(end, m->tugiayTf->position() + vec3(-1.55f, 3.225f + 0.6f, 0));
  for (C_ShoesMover* s : p.Shoes()) {
    EXPECT_GT(ChorePlay::Differing(end, s->c_target->mh_target->transform()->position(), cell), 10)
        << s->gameObject()->name << " should show in its compartment";
    EXPECT_EQ(ChorePlay::Differing(end, s->c_target->transform()->position() + vec3(0, 0.6f, 0),
                                   cell, 0.1f),
              0)
        << "above " << s->gameObject()->name << " the cell is empty";
  }
  for (auto& pt : m->mh_startTransform)
    EXPECT_EQ(ChorePlay::Differing(end, pt->transform()->position(), floor), 0) << pt->name;
}

}  // namespace
