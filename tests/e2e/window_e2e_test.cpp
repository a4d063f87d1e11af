// The window chore played through the pointer driver: the sponge soaps the pane until 25
// bubbles stand on it, then the rag wipes every bubble away, to the recorded win. Positions are
// read from the live objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_window_mananger.h"
#include "chores/kitchen_room_cabinet/c_window_tools.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/window_hand.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

WorldOptions Seeded(uint32_t seed, int w = 540, int h = 960) {
  WorldOptions o;
  o.seed = seed;
  o.screenWidth = w;
  o.screenHeight = h;
  return o;
}

class WindowChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(WindowChore, SoapThenWipeToTheRecordedWin) {
  World w(Seeded(GetParam()));
  WindowHand h(w);
  ASSERT_NE(h.m(), nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(h.SoapAll());
  EXPECT_FLOAT_EQ(h.m()->processBar->fillSp->size.x, h.m()->processBar->firstSize);
  ASSERT_TRUE(w.WaitUntil([&] { return h.m()->totalCnt == 25; }, 3)) << "the sponge left";
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::window));
  ASSERT_TRUE(h.WipeAll());
  EXPECT_EQ(h.m()->_count, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::window));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_TRUE(h.m()->lightTf->gameObject()->activeSelf());
  EXPECT_EQ(posted.front(), "washing_window");
  w.Advance(2);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_LT(h.rag()->transform()->position().x, -5) << "the rag has left";
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A child's mistakes: letting go in mid-air over clean glass, grabbing the rag back while it
// glides home, a second finger-down, wiping nothing; the chore is still won. Leaving in the
// middle silences the work loop.
TEST_P(WindowChore, MistakesOnTheWayStillWin) {
  World w(Seeded(GetParam()));
  WindowHand h(w);
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 2));
  // Over clean glass only: no bubble; the release glides the sponge home, active again.
  w.Press(h.sponge()->transform()->position());
  w.MoveTo({1.5f, -2.6f, 0}, 10);
  w.MoveTo({-2.0f, -2.6f, 0}, 10);
  w.Release();
  EXPECT_EQ(h.sponge()->_count, 0);
  EXPECT_FALSE(h.sponge()->_activ);
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 1));
  // A press on the sponge while it flies home does nothing.
  h.Soap(h.m()->mh_mud[0].get(), 3);
  w.Release();
  w.Press(h.sponge()->transform()->position());
  w.MoveTo({0, 0, 0}, 5);
  w.Release();
  ASSERT_TRUE(h.SoapAll());
  ASSERT_TRUE(w.WaitUntil([&] { return h.rag()->_activ; }, 4));

  // The rag wipes a little, is let go, and is grabbed back on its way home.
  C_BubleWindow* b = h.NextBubble();
  w.Press(h.rag()->transform()->position());
  for (int i = 0; i < 3; ++i) {
    w.MoveTo(WindowHand::OnScreen(b->transform()->position()) - vec3(0.3f, 0, 0), 1);
    w.MoveTo(WindowHand::OnScreen(b->transform()->position()) + vec3(0.3f, 0, 0), 1);
  }
  EXPECT_EQ(ChorePlay::WorkLoop(), "Saund/Room/Window/Reg");
  w.Release();
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Advance(0.15f);
  const vec3 mid = h.rag()->transform()->position();
  w.Press(mid);
  w.Frames(3);
  w.MoveTo(mid + vec3(0.5f, 0.5f, 0), 5);
  EXPECT_NEAR(h.rag()->transform()->position().x, mid.x + 0.5f, 1e-3f) << "held, not pulled home";
  w.Release();
  ASSERT_TRUE(h.WipeAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::window));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(2);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(WindowLeave, LeavingMidStrokeStopsTheWorkLoop) {
  World w(Seeded(3));
  WindowHand h(w);
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 2));
  h.Soap(h.m()->mh_mud[1].get(), 3);
  ASSERT_EQ(ChorePlay::WorkLoop(), "Saund/Room/Window/Washing");
  h.m()->gameObject()->SetActive(false);  // the level pool hides the chore
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Release();
  w.Advance(0.5f);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The pictures of the chore at its start, mid-soap, when the rag comes and at the end; the
// pixel checks pin a dirty spot that shows, a bubble where the sponge left it, and clean glass
// where a spot was once the chore is done.
TEST(WindowPicture, SpotsShowDirtyThenTheGlassIsClean) {
  World w(Seeded(5));
  WindowHand h(w);
  ASSERT_NE(h.m(), nullptr);
  w.Advance(2);
  ASSERT_TRUE(h.play().Shot("window_start.png"));
  const raster::Image start = Renderer::frame();
  GameObject* spot = h.m()->mh_mud[0].get();
  const vec3 at = spot->transform()->position();
  const Color glass = ChorePlay::PixelAt(start, vec3(-1.9f, 3.4f, 0));  // a corner no spot takes
  EXPECT_GT(ChorePlay::Differing(start, at, glass, 0.3f), 100) << "the spot looks dirty";

  h.Soap(spot, 6);
  w.Advance(0.5f);
  ASSERT_TRUE(h.play().Shot("window_soaping.png"));
  C_BubleWindow* first = h.sponge()->c_buble[0].get();
  EXPECT_GT(ChorePlay::Differing(Renderer::frame(), first->transform()->position(),
                                 ChorePlay::PixelAt(start, first->transform()->position()), 0.2f),
            10)
      << "a bubble shows where it was left";
  w.Release();
  ASSERT_TRUE(h.SoapAll());
  ASSERT_TRUE(w.WaitUntil([&] { return h.rag()->_activ; }, 4));
  ASSERT_TRUE(h.play().Shot("window_rag.png"));
  ASSERT_TRUE(h.WipeAll());
  w.Advance(2.5f);
  ASSERT_TRUE(h.play().Shot("window_end.png"));
  const raster::Image& end = Renderer::frame();
  // A 13 x 13 grid of samples around each spot's centre: dirt-coloured at the start, none at
  // the end.
  for (auto& m : h.m()->mh_mud) {
    const vec3 p = m->transform()->position();
    const Color dirt = ChorePlay::PixelAt(start, p);
    EXPECT_LT(ChorePlay::Differing(start, p, dirt, 0.3f), 40) << m->name << " dirty at the start";
    EXPECT_GT(ChorePlay::Differing(end, p, dirt, 0.3f), 160) << m->name << " clean at the end";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WindowChore, ::testing::Values(1u, 7u, 42u, 2024u));

}  // namespace
