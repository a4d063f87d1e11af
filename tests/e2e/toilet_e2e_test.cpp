// The toilet chore played through the pointer driver: the spots scrubbed off, the bleach poured,
// the flush, the paper changed; the bowl's five pictures; a child's mistakes; leaving mid-pour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/toilet_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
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

std::string BowlShows(const ToiletManager& m) {
  auto* s = m.toiletWatter->anim->state();
  auto e = s ? s->GetCurrent(0) : nullptr;
  return e ? e->animationName() : "";
}

// The bottle carried from its ready place over the bowl's area, where it tips.
bool Pour(World& w, ToiletManager& m) {
  ToiletWash& bottle = *m.toiletWash;
  if (!w.WaitUntil([&] { return bottle.active; }, 4)) return false;
  w.Press(bottle.transform()->position());
  w.MoveTo(m.toiletWash->boxColliderToPushWatter->transform()->position(), 10);
  w.Release();
  // It tips and moves to the pouring place; then the bleach goes in.
  return !bottle.active &&
         w.WaitUntil([&] { return BowlShows(m) == ToiletWatter::FILL_NAME; }, 0.7f);
}

bool Flush(World& w, ToiletManager& m) {
  if (!w.WaitUntil([&] { return m.toiletButton->active; }, 5)) return false;
  w.Tap(m.toiletButton->transform()->position());
  return BowlShows(m) == ToiletWatter::FLUSH_NAME;
}

bool ChangePaper(World& w, ToiletManager& m) {
  if (!DragThing(w, *m.loigiay, PlaceOf(*m.loigiay))) return false;
  return DragThing(w, *m.cuonGiay, PlaceOf(*m.cuonGiay));
}

bool PlayToilet(World& w) {
  auto* m = house_play::OpenManager<ToiletManager>(E_Level::toilet);
  if (!m || !m->toiletBrush) return false;
  if (!ScrubAll(w, *m->toiletBrush, m->mudsTf.get())) return false;
  if (!Pour(w, *m) || !Flush(w, *m) || !ChangePaper(w, *m)) return false;
  return w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::toilet); }, 2);
}

CHORE_WIN(toilet, PlayToilet);

std::vector<std::string> MudLines() {
  std::vector<std::string> out;
  for (const auto& l : Log::Captured())
    if (l.text.rfind("mudcccccc:", 0) == 0) out.push_back(l.text);
  return out;
}

class ToiletChore : public ::testing::TestWithParam<uint32_t> {};

// Each step in its order; the bowl back at its rest scale after the pour and after the flush,
// though both squashes are endless and are killed mid-way.
TEST_P(ToiletChore, PlaysToItsRecordedWin) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<ToiletManager>("toilet");
  ASSERT_NE(m, nullptr);
  Transform* bowl = m->toiletWash->bonCau.get();
  const vec3 rest = bowl->localScale();
  EXPECT_EQ(BowlShows(*m), ToiletWatter::DIRTY_NAME);
  ASSERT_TRUE(ScrubAll(w, *m->toiletBrush, m->mudsTf.get()));
  EXPECT_EQ(MudLines(),
            (std::vector<std::string>{"mudcccccc:3", "mudcccccc:2", "mudcccccc:1", "mudcccccc:0"}));
  EXPECT_TRUE(m->isDoneMud);
  EXPECT_FALSE(m->toiletWash->active) << "the bottle comes once the brush is put away";
  ASSERT_TRUE(Pour(w, *m));
  EXPECT_FALSE(m->toiletWash->boxColliderToPushWatter->gameObject()->activeSelf());
  ASSERT_TRUE(w.WaitUntil([&] { return BowlShows(*m) == ToiletWatter::BLEACH_NAME; }, 3));
  EXPECT_EQ(bowl->localScale(), rest);
  EXPECT_FALSE(LoopPlaying());
  EXPECT_FALSE(m->toiletWatter->nuocTayChaySR->gameObject()->activeSelf());
  EXPECT_FALSE(m->loigiay->active);
  ASSERT_TRUE(Flush(w, *m));
  EXPECT_TRUE(LoopPlaying() || !PlayerData::Sound());
  ASSERT_TRUE(w.WaitUntil([&] { return BowlShows(*m) == ToiletWatter::CLEAN_NAME; }, 3));
  EXPECT_EQ(bowl->localScale(), rest);
  EXPECT_FALSE(LoopPlaying());
  EXPECT_EQ(m->itemCnt, 1) << "the paper core is armed as the bowl turns clean";
  ASSERT_TRUE(DragThing(w, *m->loigiay, PlaceOf(*m->loigiay)));
  EXPECT_EQ(m->itemCnt, 2);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::toilet));
  ASSERT_TRUE(DragThing(w, *m->cuonGiay, PlaceOf(*m->cuonGiay)));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::toilet));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(2);
  EXPECT_EQ(BowlShows(*m), ToiletWatter::CLEAN_NAME) << "the clean bowl stays";
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ToiletChore, ::testing::Values(1u, 7u, 42u));

// The bottle let go beside the bowl glides back and is taken again; a tap on the flush button
// before it is armed does nothing; the core let go in mid-air goes back to the holder.
TEST(ToiletMistakes, TheBottleMissesThenPoursAndTheChoreIsWon) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<ToiletManager>("toilet");
  ASSERT_NE(m, nullptr);
  w.Tap(m->toiletButton->transform()->position());
  EXPECT_EQ(BowlShows(*m), ToiletWatter::DIRTY_NAME);
  ASSERT_TRUE(ScrubAll(w, *m->toiletBrush, m->mudsTf.get()));
  ToiletWash& bottle = *m->toiletWash;
  ASSERT_TRUE(w.WaitUntil([&] { return bottle.active; }, 4));
  const vec3 ready = bottle.transform()->position();
  w.Press(ready);
  w.MoveTo(vec3(-1.5f, 2.5f, 0), 8);
  w.Release();
  EXPECT_FALSE(bottle.active);
  ASSERT_TRUE(w.WaitUntil([&] { return bottle.active; }, 1.5f));
  EXPECT_EQ(bottle.transform()->position(), ready);
  EXPECT_EQ(BowlShows(*m), ToiletWatter::DIRTY_NAME);
  ASSERT_TRUE(Pour(w, *m));
  ASSERT_TRUE(Flush(w, *m));
  ItemMove& core = *m->loigiay;
  ASSERT_TRUE(w.WaitUntil([&] { return core.active; }, 4));
  const vec3 hangs = core.transform()->position();
  ASSERT_TRUE(DragThing(w, core, vec3(-1, 2.5f, 0), false));
  EXPECT_EQ(core.transform()->position(), hangs);
  ASSERT_TRUE(ChangePaper(w, *m));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::toilet));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Left through the return button while the bleach pours (its water loop on): the house is quiet.
TEST(ToiletLeft, MidPourTheLoopStops) {
  World w;
  ChorePlay play(w);
  auto* m = play.Open<ToiletManager>("toilet");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(ScrubAll(w, *m->toiletBrush, m->mudsTf.get()));
  ASSERT_TRUE(Pour(w, *m));
  ASSERT_TRUE(w.WaitUntil([] { return LoopPlaying(); }, 1));
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::toilet));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The bowl in each of its five states, in the pictures: the water brown, turning green, green
// and foaming, swirling, clear with a sparkle.
TEST(ToiletPicture, TheBowlPassesItsFiveStates) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<ToiletManager>("toilet");
  ASSERT_NE(m, nullptr);
  // The middle of the water, clear of the dirt and the foam.
  const vec3 water = m->toiletWatter->transform()->position() + vec3(0.05f, 0.88f * 2.3f - 0.3f, 0);
  w.Advance(1);
  ASSERT_TRUE(play.Shot("toilet_1_dirty.png"));
  const Color dirty = ChorePlay::PixelAt(Renderer::frame(), water);
  ASSERT_TRUE(ScrubAll(w, *m->toiletBrush, m->mudsTf.get()));
  ASSERT_TRUE(Pour(w, *m));
  w.Advance(0.9f);
  ASSERT_TRUE(play.Shot("toilet_2_fill.png"));
  ASSERT_TRUE(w.WaitUntil([&] { return BowlShows(*m) == ToiletWatter::BLEACH_NAME; }, 3));
  w.Advance(0.3f);
  ASSERT_TRUE(play.Shot("toilet_3_bleach.png"));
  const Color bleach = ChorePlay::PixelAt(Renderer::frame(), water);
  ASSERT_TRUE(w.WaitUntil([&] { return m->toiletButton->active; }, 3));
  w.Advance(0.3f);
  ASSERT_TRUE(play.Shot("toilet_flush_armed.png"));
  ASSERT_TRUE(Flush(w, *m));
  w.Advance(0.5f);
  ASSERT_TRUE(play.Shot("toilet_4_flush.png"));
  ASSERT_TRUE(w.WaitUntil([&] { return BowlShows(*m) == ToiletWatter::CLEAN_NAME; }, 3));
  w.Advance(0.9f);
  ASSERT_TRUE(play.Shot("toilet_5_clean.png"));
  const Color clean = ChorePlay::PixelAt(Renderer::frame(), water);
  EXPECT_GT(dirty.r, dirty.b) << "brown";
  EXPECT_GT(bleach.g, bleach.b) << "green";
  EXPECT_GT(clean.b, clean.r) << "blue";
  ASSERT_TRUE(ChangePaper(w, *m));
  w.Advance(1);
  ASSERT_TRUE(play.Shot("toilet_end.png"));
}

}  // namespace
