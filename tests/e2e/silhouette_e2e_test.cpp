// The silhouette chore played through the pointer driver: two waves of four toys, each onto its
// own silhouette.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/silhouette_item.h"
#include "chores/bathroom_game_greenhouse/silhouette_manager.h"
#include "chores/bathroom_game_greenhouse/silhouette_target.h"
#include "engine/render/renderer.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/game_room_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;
using game_room::DropUntil;

namespace {

using Wave = std::vector<Ref<DonSanItem>>;

// Reads the slot's position at the moment of the call. It is also used below on slots that are
// already switched off, whose transform still gives the place to compare with.
vec3 SlotOf(const DonSanItem* t) { return t->target->transform()->position(); }

// The wave dealt and takeable: four toys, none of them placed yet.
bool WaitWave(World& w, DonSanManager* m, float timeout = 5) {
  // The size test comes first, so a list that is not yet four long never counts as a dealt wave.
  // The second test then holds the wait until all four toys can be picked up.
  return w.WaitUntil(
      [&] { return m->donSanItemsCache.size() == 4 && ChorePlay::AllActive(m->donSanItemsCache); },
      timeout);
}

// Returns false at the first toy that fails to count, leaving the rest of the wave untouched. Call
// it only after WaitWave has succeeded.
bool PlaceWave(World& w, DonSanManager* m, const Wave& wave) {
  for (auto& t : wave) {
    // Sampled anew for each toy, so every drop must lower the count itself: for the first wave 8
    // to 7, 7 to 6, 6 to 5, 5 to 4.
    const int before = m->itemCnt;
    if (!DropUntil(w, t.get(), SlotOf(t.get()), [&] { return m->itemCnt < before; })) return false;
  }
  return true;
}

bool PlaySilhouettes(World& w) {
  auto* m = house_play::OpenManager<DonSanManager>(E_Level::donsan);
  for (int wave = 0; wave < 2; ++wave) {
    // The null test must stand before WaitWave, whose condition reads through the manager.
    if (!m || !WaitWave(w, m)) return false;
    // A copy of the references, so the loop in PlaceWave walks these four toys whatever the
    // manager does to its own list meanwhile.
    const Wave toys = m->donSanItemsCache;
    if (!PlaceWave(w, m, toys)) return false;
  }
  return true;
}

CHORE_WIN(donsan, PlaySilhouettes);

// A set drops duplicates, so comparing its size with the number of toys shows whether two share a
// name.
std::set<std::string> Names(const Wave& wave) {
  std::set<std::string> out;
  for (auto& t : wave) out.insert(t->gameObject()->name);
  return out;
}

class SilhouetteChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SilhouetteChore, TwoWavesOfFourShapesEachToyOnItsOwn) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<DonSanManager>("donsan");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitWave(w, m));
  const Wave first = m->donSanItemsCache;
  // Toy and slot are paired by index. The slot's object name is the toy's name plus " tg", and
  // that full name is what collideName must hold, while the slot's sprite carries the toy's name
  // without the suffix.
  for (size_t i = 0; i < first.size(); ++i) {
    DonSanTarget* slot = m->targetItems[i].get();
    EXPECT_EQ(first[i]->target.get(), slot);
    EXPECT_EQ(slot->gameObject()->name, first[i]->gameObject()->name + " tg");
    EXPECT_EQ(first[i]->collideName, slot->gameObject()->name);
    EXPECT_EQ(slot->mh_spriteRenderer->sprite->name, first[i]->gameObject()->name);
  }
  EXPECT_EQ(Names(first).size(), 4u);
  for (auto& t : first) {
    const int before = m->itemCnt;
    ASSERT_TRUE(DropUntil(w, t.get(), SlotOf(t.get()), [&] { return m->itemCnt < before; }));
    EXPECT_FALSE(t->target->gameObject()->activeSelf()) << "its silhouette is covered";
    EXPECT_NEAR(t->transform()->position().x, SlotOf(t.get()).x, 1e-4f);
  }
  ASSERT_TRUE(WaitWave(w, m));
  const Wave second = m->donSanItemsCache;
  // The copied references still reach the first four toys after the manager has dealt the next
  // ones.
  for (auto& t : first) EXPECT_FALSE(t->gameObject()->activeSelf()) << "shrunk away";
  std::set<std::string> all = Names(first);
  // insert reports false for a name already in the set, so a toy from the first wave dealt again
  // fails here by name. With no repeat, 4 + 4 gives the 8 checked next.
  for (auto& n : Names(second)) EXPECT_TRUE(all.insert(n).second) << n << " dealt twice";
  EXPECT_EQ(all.size(), 8u);
  // Checked before any toy of the second wave is placed: dealing that wave must already have used
  // up the sprites.
  EXPECT_TRUE(m->cachetargetSprites.empty());
  ASSERT_TRUE(PlaceWave(w, m, second));
  EXPECT_EQ(m->itemCnt, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::donsan));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  play.Wait(1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A toy is takeable only through its own wave and counts once: not while its wave's slots pop
// in, not before its wave, not again once it lies on its silhouette. Each wave ends only with its
// four silhouettes covered.
TEST_P(SilhouetteChore, AToyCountsOnceAndOnlyInItsWave) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<DonSanManager>("donsan");
  ASSERT_NE(m, nullptr);
  // The first slot is in (0.5 s + 0.3 s) while the others still pop in: its toy, not yet
  // started, is let go on it.
  play.Wait(1.1f);
  DonSanItem* early = m->donSanItemsCache[0].get();
  const vec3 earlyHome = early->startPos;
  play.Drag(early->transform()->position(), SlotOf(early));
  play.Wait(1.2f);
  // The count covers both waves, so it is still 8 while nothing has been accepted.
  EXPECT_EQ(m->itemCnt, 8);
  EXPECT_NEAR(glm::distance(early->transform()->position(), earlyHome), 0, 0.05f);
  ASSERT_TRUE(WaitWave(w, m));
  const Wave first = m->donSanItemsCache;
  DonSanItem* later = nullptr;
  // Any toy whose name is not in the first wave will do; with no break, the last match in the list
  // is kept.
  for (auto& t : m->donSanItems)
    if (Names(first).count(t->gameObject()->name) == 0) later = t.get();
  ASSERT_NE(later, nullptr);
  const vec3 laterHome = later->transform()->position();
  play.Drag(laterHome, SlotOf(first[0].get()));
  // Checked with no wait after the release: a toy that had been picked up would still be away from
  // home, so this shows it never moved.
  EXPECT_NEAR(glm::distance(later->transform()->position(), laterHome), 0, 1e-4f);
  EXPECT_FALSE(later->active);

  DonSanItem* a = first[0].get();
  ASSERT_TRUE(DropUntil(w, a, SlotOf(a), [&] { return m->itemCnt == 7; }));
  // Taken again from its silhouette, carried off and back: nothing moves, nothing counts.
  const vec3 placed = a->transform()->position();
  // Two drags, because a toy that wrongly followed the first would be lying at the second one's
  // starting point and could be carried back and counted again.
  play.Drag(placed, vec3(0, -1.2f, 0));
  play.Drag(vec3(0, -1.2f, 0), placed);
  // Leaves time for a late glide or a late count to show before the checks.
  play.Wait(1.5f);
  EXPECT_EQ(m->itemCnt, 7);
  EXPECT_NEAR(glm::distance(a->transform()->position(), placed), 0, 1e-4f);
  EXPECT_FALSE(a->target->gameObject()->activeSelf());
  // Starts at 1 because the first toy is already placed. The other three silhouettes must still
  // show, and the count goes 7, 6, 5, 4.
  for (size_t i = 1; i < first.size(); ++i) {
    EXPECT_TRUE(first[i]->target->gameObject()->activeSelf());
    const int before = m->itemCnt;
    ASSERT_TRUE(
        DropUntil(w, first[i].get(), SlotOf(first[i].get()), [&] { return m->itemCnt < before; }));
  }
  ASSERT_TRUE(WaitWave(w, m));
  ASSERT_TRUE(PlaceWave(w, m, m->donSanItemsCache));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::donsan));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Onto another toy's silhouette and into mid-air: home again with its shadow, its own
// silhouette still showing; the chore is still won.
TEST_P(SilhouetteChore, WrongSilhouetteSendsTheToyHome) {
  World w(ChorePlay::Seeded(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<DonSanManager>("donsan");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitWave(w, m));
  const Wave first = m->donSanItemsCache;
  DonSanItem* a = first[0].get();
  const vec3 home = a->transform()->position();
  for (vec3 to : {SlotOf(first[1].get()), vec3(0, -1.2f, 0)}) {
    // Pressing the same point works in the second round too, because the first round ends only
    // once the toy is back there and active.
    play.Press(home);
    play.Carry(to, 8);
    EXPECT_FALSE(a->shadown->gameObject()->activeSelf());
    play.Release();
    ASSERT_TRUE(play.WaitFor([&] { return a->active; }, 1.5f));
    EXPECT_NEAR(glm::distance(a->transform()->position(), home), 0, 1e-4f);
    EXPECT_TRUE(a->shadown->gameObject()->activeSelf());
    EXPECT_TRUE(a->target->gameObject()->activeSelf());
    EXPECT_EQ(m->itemCnt, 8);
  }
  // Includes the toy that was sent home twice, so this also shows that a miss does not stop it
  // from being placed later.
  ASSERT_TRUE(PlaceWave(w, m, first));
  ASSERT_TRUE(WaitWave(w, m));
  ASSERT_TRUE(PlaceWave(w, m, m->donSanItemsCache));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::donsan));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Three parameterised tests with three seeds make nine runs; the seed goes into the world's
// options through Seeded.
INSTANTIATE_TEST_SUITE_P(Seeds, SilhouetteChore, ::testing::Values(1u, 7u, 2024u));

TEST(SilhouetteFromTheHouse, LeftBetweenTheWavesTheSpotStaysDirtyAndTheHouseQuiet) {
  World w(ChorePlay::Portrait(1));
  auto* m = ChorePlay::OpenFromTheHouse<DonSanManager>(w, RoomId::GameRoom, E_Level::donsan);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitWave(w, m));
  // Only four of the eight toys are placed, so the chore is left unfinished when the return button
  // is used.
  ASSERT_TRUE(PlaceWave(w, m, m->donSanItemsCache));
  w.Advance(0.7f);  // the first wave shrinking away
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  game_room::ExpectLeftHalfDone(E_Level::donsan);
}

TEST(SilhouettePicture, SilhouettesThenToys) {
  World w(ChorePlay::Portrait(1));
  ChorePlay play(w);
  auto* m = play.Open<DonSanManager>("donsan");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitWave(w, m));
  ASSERT_TRUE(play.Shot("silhouette_start.png"));
  // A silhouette is dark where its toy, on the rug, is bright.
  DonSanItem* t = m->donSanItemsCache[0].get();
  const Color shade = ChorePlay::PixelAt(Renderer::frame(), SlotOf(t));
  // The limit is on the sum of the three channels, an average of 0.4: a grey of 0.3 gives 0.9 and
  // passes, a grey of 0.5 gives 1.5 and fails.
  EXPECT_LT(shade.r + shade.g + shade.b, 1.2f);
  play.Press(t->transform()->position());
  // Stops 1.3 below another toy's silhouette, so the release sends the toy home instead of placing
  // it.
  play.Carry(SlotOf(m->donSanItemsCache[1].get()) + vec3(0, -1.3f, 0), 30);
  ASSERT_TRUE(play.Shot("silhouette_held.png"));
  play.Release();
  // The toy must be takeable again before PlaceWave, which starts with this same toy.
  ASSERT_TRUE(play.WaitFor([&] { return t->active; }, 1.5f));
  ASSERT_TRUE(PlaceWave(w, m, m->donSanItemsCache));
  ASSERT_TRUE(WaitWave(w, m));
  ASSERT_TRUE(play.Shot("silhouette_second_wave.png"));
  // Kept by value, since later frames are compared with this picture of the uncovered second-wave
  // silhouettes.
  const raster::Image second = Renderer::frame();
  ASSERT_TRUE(PlaceWave(w, m, m->donSanItemsCache));
  play.Wait(1.5f);
  ASSERT_TRUE(play.Shot("silhouette_end.png"));
  // Each slot is compared with its own earlier colour, not with one shared shade. More than 10
  // differing pixels are required, so a few stray ones at an edge do not pass for a toy.
  for (auto& s : m->targetItems)
    EXPECT_GT(ChorePlay::Differing(Renderer::frame(), s->transform()->position(),
                                   ChorePlay::PixelAt(second, s->transform()->position()), 0.2f),
              10)
        << "the toy covers " << s->gameObject()->name;
}

}  // namespace
