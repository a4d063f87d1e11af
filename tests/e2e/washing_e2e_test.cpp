// The washing-machine chore played through the pointer driver: the garments into the drum, the
// door closed, the wash; the door ending its turn at -180; a thing in the drum that is no
// garment; the running sound on the keep voice and leaving mid-wash; the pictures.
#include <gtest/gtest.h>

#include "chores/bathroom_game_greenhouse/washing_machine_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/bathroom_play.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;
using namespace bathroom_play;

namespace {

bool InDrum(const WashingMachineManager& m, const ItemMove& g) {
  return g.transform()->parent() == m.mayGiat->mayGiatButton->closetherParent.get() && !g.active;
}

bool LoadDrum(World& w, WashingMachineManager& m) {
  if (!w.WaitUntil([&] { return ChorePlay::AllActive(m.itemMoves); }, 3)) return false;
  for (auto& g : m.itemMoves) {
    w.Press(g->transform()->position());
    w.MoveTo(PlaceOf(*g), 8);
    w.Release();
    if (!w.WaitUntil([&] { return InDrum(m, *g) && !g->target->mh_target->activeSelf(); }, 2))
      return false;
    w.Advance(0.45f);
  }
  return true;
}

bool CloseAndStart(World& w, WashingMachineManager& m) {
  MayGiat& door = *m.mayGiat;
  if (!w.WaitUntil([&] { return door.active; }, 2)) return false;
  w.Tap(door.transform()->position());
  MayGiatButton& start = *door.mayGiatButton;
  if (!w.WaitUntil([&] { return start.active; }, 4)) return false;
  w.Tap(start.transform()->position());
  return !start.active;
}

bool PlayWashing(World& w) {
  auto* m = house_play::OpenManager<WashingMachineManager>(E_Level::washingmachine);
  if (!m || !m->mayGiat || !m->mayGiat->mayGiatButton) return false;
  if (!LoadDrum(w, *m) || !CloseAndStart(w, *m)) return false;
  return w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::washingmachine); }, 3);
}

CHORE_WIN(washingmachine, PlayWashing);

bool KeepPlaying(const std::string& clip) {
  auto& v = C_SaundMananger::mc_this->keepInLevelFromActive;
  return v && v->isPlaying() && v->clip && v->clip->name == clip;
}

class WashingChore : public ::testing::TestWithParam<uint32_t> {};

// The door takes no tap until the last garment is in; the wash ends 2 s after the start with
// every garment clean, each later one a step nearer the camera.
TEST_P(WashingChore, PlaysToItsRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<WashingMachineManager>("washingmachine");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->itemMoves); }, 3));
  MayGiat& door = *m->mayGiat;
  for (size_t i = 0; i + 1 < m->itemMoves.size(); ++i) {
    ItemMove& g = *m->itemMoves[i];
    w.Press(g.transform()->position());
    w.MoveTo(PlaceOf(g), 8);
    w.Release();
    ASSERT_TRUE(w.WaitUntil([&] { return InDrum(*m, g); }, 2));
    w.Advance(0.45f);
  }
  w.Tap(door.transform()->position());
  EXPECT_FALSE(door.active);
  EXPECT_TRUE(door.cua1->gameObject()->activeSelf()) << "the door stays open";
  ItemMove& last = *m->itemMoves.back();
  w.Press(last.transform()->position());
  w.MoveTo(PlaceOf(last), 8);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return door.active; }, 2));
  EXPECT_EQ(m->itemCnt, 0);
  float z = 1e9f;
  for (auto& g : m->itemMoves) {
    EXPECT_LT(g->transform()->position().z, z);
    z = g->transform()->position().z;
  }
  ASSERT_TRUE(CloseAndStart(w, *m));
  EXPECT_TRUE(KeepPlaying("Saund/Ogg/sx_washing") || !PlayerData::Sound());
  const float started = Time::time;
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::washingmachine); }, 3));
  EXPECT_NEAR(Time::time - started, MayGiatButton::kWash, 0.05f);
  EXPECT_FALSE(KeepPlaying("Saund/Ogg/sx_washing")) << "the wash is over, and its sound";
  for (auto& g : m->itemMoves) {
    auto* c = g->GetComponent<MayGiatClother>();
    EXPECT_EQ(c->spriteRenderer->sprite, c->sach);
    EXPECT_EQ(c->spriteRenderer->color, Color::white());
  }
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WashingChore, ::testing::Values(1u, 7u, 42u));

// A long frame would carry the door past its half turn: it stops at -180 and the start button
// is armed the frame after the closed door shows.
TEST(WashingDoor, ALongFrameEndsTheTurnAtHalf) {
  WorldOptions o;
  o.step = 0.3f;  // the turn passes -180 between 1.8 s and 2.1 s
  World w(o);
  ChorePlay play(w);
  auto* m = play.Open<WashingMachineManager>("washingmachine");
  ASSERT_NE(m, nullptr);
  MayGiat& door = *m->mayGiat;
  door.StartGame();
  door.CloseDoor();
  ASSERT_TRUE(w.WaitUntil([&] { return door.cua2->gameObject()->activeSelf(); }, 3));
  EXPECT_NEAR(door.cua1->eulerAngles().y, 180, 1e-3f);
  EXPECT_TRUE(door.cua1->gameObject()->activeSelf());
  EXPECT_FALSE(door.mayGiatButton->active);
  w.Frames(1);
  EXPECT_TRUE(door.mayGiatButton->active);
  EXPECT_FALSE(door.cua1->gameObject()->activeSelf());
}

// Something in the drum that is no garment is passed over when the wash ends; the garments
// still turn clean and the level is won.
TEST(WashingDrum, AThingWithoutPicturesIsPassedOver) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<WashingMachineManager>("washingmachine");
  ASSERT_NE(m, nullptr);
  GameObject* pebble = GameObject::Create("Pebble");
  pebble->transform()->SetParent(m->mayGiat->mayGiatButton->closetherParent.get());
  ASSERT_TRUE(LoadDrum(w, *m));
  ASSERT_TRUE(CloseAndStart(w, *m));
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::washingmachine); }, 3));
  for (auto& g : m->itemMoves) {
    auto* c = g->GetComponent<MayGiatClother>();
    EXPECT_EQ(c->spriteRenderer->sprite, c->sach);
  }
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button mid-wash: the running sound stops with the chore.
TEST(WashingLeft, MidWashTheRunningSoundStops) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<WashingMachineManager>("washingmachine");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(LoadDrum(w, *m));
  ASSERT_TRUE(CloseAndStart(w, *m));
  ASSERT_TRUE(KeepPlaying("Saund/Ogg/sx_washing"));
  w.Advance(0.5f);
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::washingmachine));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The garments grubby on the floor, in the drum, the door shut, the wash, clean.
TEST(WashingPicture, TheGarmentsComeOutClean) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<WashingMachineManager>("washingmachine");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return ChorePlay::AllActive(m->itemMoves); }, 3));
  ASSERT_TRUE(play.Shot("washing_start.png"));
  ASSERT_TRUE(LoadDrum(w, *m));
  ASSERT_TRUE(play.Shot("washing_loaded.png"));
  ItemMove& shirt = *m->itemMoves[0];
  const Color grubby = ChorePlay::PixelAt(Renderer::frame(), shirt.transform()->position());
  ASSERT_TRUE(CloseAndStart(w, *m));
  w.Advance(1);
  ASSERT_TRUE(play.Shot("washing_running.png"));
  ASSERT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::washingmachine); }, 3));
  w.Frames(1);
  ASSERT_TRUE(play.Shot("washing_end.png"));
  const Color clean = ChorePlay::PixelAt(Renderer::frame(), shirt.transform()->position());
  EXPECT_NE(clean, grubby);
}

}  // namespace
