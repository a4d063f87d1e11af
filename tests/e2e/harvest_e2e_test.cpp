// Harvest and plant played through the pointer driver, as a child would: the vegetables into
// the basket, the seedlings into the plots, the can over each seedling, to the recorded win;
// and a second game full of the mistakes a child makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/harvest.h"
#include "chores/bathroom_game_greenhouse/watering_can.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/greenhouse_play.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// A box's `center` is in the object's own space, so it goes through the transform to become a
// point the pointer can be moved to. With no box, the object's origin is used instead.
vec3 Centre(Component* c) {
  auto* box = c->GetComponent<BoxCollider>();
  return c->transform()->TransformPoint(box ? box->center : vec3(0));
}

// Between the bed and the bags, clear of every collider.
const vec3 kMidAir(0, -1.3f, 0);

// Waits for `HasPosItem()` first, because a vegetable dropped before that goes back instead of
// being stored. The vegetables then go in one at a time, in the order of `items`.
bool Harvest(World& w, ThuHoachManager* m) {
  if (!w.WaitUntil([&] { return m->HasPosItem(); }, 2)) return false;
  for (auto& v : m->items) {
    // Read before the press, since the drop itself lowers the count. With four vegetables the
    // waits below look for 3, 2, 1 and 0 in turn.
    const int before = m->itemCnt;
    w.Press(v->transform()->position());
    w.MoveTo(Centre(m->ro.get()), 8);
    w.Release();
    if (!w.WaitUntil([&] { return m->itemCnt == before - 1; }, 2)) return false;
  }
  return true;
}

// The bag order is fixed, carrots first, so `seeds[0]` and `seeds[1]` in the tests mean the same
// seedlings on each call. The pointers are borrowed from the bags.
std::vector<MamItem*> Seedlings(ThuHoachManager* m) {
  std::vector<MamItem*> out;
  for (TuiMam* bag : {m->tuiMamCarot.get(), m->tuiMamCuCai.get()})
    for (auto& s : bag->mamItems) out.push_back(s.get());
  return out;
}

// `mamTargetList` holds the plots still free, so this also finishes a bed that is partly planted
// and succeeds at once when none is left. The guard ends the loop after ten rounds if the list
// doesn't empty.
bool Plant(World& w, ThuHoachManager* m) {
  for (int guard = 0; guard < 10 && !m->mamTargetList.empty(); ++guard) {
    MamItem* s = nullptr;
    // The condition also makes the choice: it leaves in `s` the first seedling, in bag order, that
    // is active and not yet planted. After three seconds without one the planting fails.
    if (!w.WaitUntil(
            [&] {
              for (MamItem* c : Seedlings(m))
                if (c->active && !c->planted) return (s = c) != nullptr;
              return false;
            },
            3))
      return false;
    // Taken before the drop, because planting shortens the list and the front would then be
    // another plot.
    ThuHoachTarget* plot = m->mamTargetList.front().get();
    w.Press(s->transform()->position());
    w.MoveTo(Centre(plot), 8);
    w.Release();
    // `planted` turns true at the drop, while the seedling may still be flying to its plot, so
    // this doesn't wait for the landing.
    if (!w.WaitUntil([&] { return s->planted; }, 1)) return false;
  }
  return m->mamTargetList.empty();
}

// The can's target is a component on the seedling's own object. Call this after `Plant`: seedlings
// still in their bags are left out.
std::vector<BinhNuocTarget*> Planted(ThuHoachManager* m) {
  std::vector<BinhNuocTarget*> out;
  for (MamItem* s : Seedlings(m))
    if (s->planted) out.push_back(s->GetComponent<BinhNuocTarget>());
  return out;
}

// The order matters: `&&` stops at the first step that fails, and `Planted(m)` is evaluated only
// once planting has succeeded. A null manager gives false.
bool PlayHarvestOn(World& w, ThuHoachManager* m) {
  return m && Harvest(w, m) && Plant(w, m) &&
         greenhouse_play::WaterAll(w, m->binhNuoc.get(), Planted(m)) &&
         w.WaitUntil([&] { return m->mamItems.size() == m->mamTargets.size(); }, 3);
}

// If the open level has a manager of another type, the cast gives null and the play counts as
// failed.
bool PlayHarvest(World& w) {
  Level* l = house_play::OpenLevel(E_Level::thuhoach);
  return l && PlayHarvestOn(w, dynamic_cast<ThuHoachManager*>(l->mananger.get()));
}
CHORE_WIN(thuhoach, PlayHarvest);

// Names the clips sounding at this moment on the two click voices. A clip that has ended is not
// listed, so ask right after the action.
std::vector<std::string> OneShots() {
  auto* s = C_SaundMananger::mc_this.get();
  std::vector<std::string> out;
  for (auto* v : {&s->mh_LevelsSaundClick_0, &s->mh_LevelsSaundClick_1})
    if ((*v)->isPlaying()) out.push_back((*v)->clip->name);
  return out;
}

// The parameter is the seed of the world, so each test below runs once for each seed in the list.
class HarvestChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(HarvestChore, PlaysToItsRecordedWin) {
  World w(ChorePlay::Portrait(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<ThuHoachManager>("thuhoach");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> posted;
  // Registered before the first vegetable is touched, so that no post is missed. The `any_cast`
  // throws if a payload is not a string.
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  ASSERT_TRUE(Harvest(w, m));
  // Every vegetable rides in the basket, each on its own spot.
  std::vector<vec3> at;
  // Each position is compared with those stored before it, which covers every pair. Depth is
  // dropped, so two vegetables differing only in z would count as overlapping.
  for (auto& v : m->items) {
    EXPECT_EQ(v->transform()->parent(), m->ro->transform());
    for (const vec3& o : at)
      EXPECT_GT(glm::distance(vec2(o), vec2(v->transform()->position())), 0.1f);
    at.push_back(v->transform()->position());
  }
  ASSERT_TRUE(w.WaitUntil([&] { return m->mamTargetsTf->gameObject()->activeSelf(); }, 1));
  ASSERT_TRUE(Plant(w, m));
  // Four vegetables and three seedlings make seven, so the total also rules out a post under
  // another name.
  EXPECT_EQ(posted.size(), 7u);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), "ThuHoach_Item"), 4);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), "MamItem"), 3);
  // Planting alone must not win; the win comes only after the watering below.
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::thuhoach));
  ASSERT_TRUE(greenhouse_play::WaterAll(w, m->binhNuoc.get(), Planted(m)));
  ASSERT_TRUE(w.WaitUntil([&] { return PlayerData::IsDoneLevel(E_Level::thuhoach); }, 3));
  // Once watered, the sprout is shown and the seedling's own sprite is hidden.
  for (MamItem* s : Seedlings(m)) {
    EXPECT_TRUE(s->nayMamTf->gameObject()->activeSelf());
    EXPECT_FALSE(s->spriteRenderer->enabled);
  }
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1);
  EXPECT_FALSE(C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A vegetable dropped on the basket while it still slides in, one let go in mid-air, a
// seedling dropped on a taken plot: each goes back and the chore is still won.
TEST_P(HarvestChore, MistakesGoBackAndTheChoreIsStillWon) {
  World w(ChorePlay::Portrait(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<ThuHoachManager>("thuhoach");
  ASSERT_NE(m, nullptr);
  ThuHoachItem* v = m->items[0].get();
  const vec3 home = v->transform()->position();
  // Two frames are too few for the basket to arrive. The assertion makes sure the drop below
  // really is an early one.
  w.Frames(2);
  ASSERT_FALSE(m->HasPosItem());
  w.Press(home);
  EXPECT_TRUE(v->isDown);
  const auto took = OneShots();
  EXPECT_NE(std::find(took.begin(), took.end(), "Saund/Ogg/sx_harvest"), took.end());
  EXPECT_EQ(std::find(took.begin(), took.end(), "Saund/OtherSaund/TakeItems"), took.end());
  w.MoveTo(Centre(m->ro.get()), 4);
  w.Release();
  // Still not in place after the release, so the refusal was for the early drop and not for a
  // missed basket.
  EXPECT_FALSE(m->HasPosItem());
  // `active` returns once the vegetable is back and can be taken again, so its position is
  // compared only then.
  ASSERT_TRUE(w.WaitUntil([&] { return v->active; }, 2));
  EXPECT_NEAR(glm::distance(v->transform()->position(), home), 0, 1e-3f);
  EXPECT_EQ(m->itemCnt, 4);
  play.Drag(home, kMidAir);
  ASSERT_TRUE(w.WaitUntil([&] { return v->active; }, 2));
  EXPECT_EQ(m->itemCnt, 4);

  ASSERT_TRUE(Harvest(w, m));
  ASSERT_TRUE(w.WaitUntil([&] { return m->mamTargetsTf->gameObject()->activeSelf(); }, 1));
  auto seeds = Seedlings(m);
  // Both must be ready, because the second is pressed straight after the first is dropped.
  ASSERT_TRUE(w.WaitUntil([&] { return seeds[0]->active && seeds[1]->active; }, 2));
  ThuHoachTarget* plot = m->mamTargets[1].get();
  play.Drag(seeds[0]->transform()->position(), Centre(plot));
  EXPECT_TRUE(seeds[0]->planted);
  // The second one, while the first still flies there: back to the bag, its collider at rest.
  const vec3 bagged = seeds[1]->transform()->position();
  w.Press(bagged);
  // The collider has its end size while the seedling is held and must regain its start size once
  // back in the bag, as checked below.
  EXPECT_EQ(seeds[1]->boxCollider->size, seeds[1]->endBoxSize);
  w.MoveTo(plot->transform()->position(), 8);
  w.Release();
  EXPECT_FALSE(seeds[1]->planted);
  ASSERT_TRUE(w.WaitUntil([&] { return seeds[1]->active; }, 2));
  EXPECT_EQ(seeds[1]->boxCollider->size, seeds[1]->startBoxSize);
  EXPECT_NEAR(glm::distance(seeds[1]->transform()->position(), bagged), 0, 1e-3f);

  // One plot is already taken, so this fills only the remaining ones, including with the seedling
  // that was refused.
  ASSERT_TRUE(Plant(w, m));
  ASSERT_TRUE(greenhouse_play::WaterAll(w, m->binhNuoc.get(), Planted(m)));
  ASSERT_TRUE(w.WaitUntil([&] { return PlayerData::IsDoneLevel(E_Level::thuhoach); }, 3));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Two tests over four seeds make eight runs.
INSTANTIATE_TEST_SUITE_P(Seeds, HarvestChore, ::testing::Values(1u, 7u, 42u, 2024u));

// Left through the return button while the seedlings are being planted: nothing is heard and
// the house takes taps.
TEST(HarvestLeft, MidPlantingTheHouseIsQuiet) {
  World w(ChorePlay::Portrait(9));
  // Opened from the house rather than directly, so the return button has a house to go back to.
  auto* m = ChorePlay::OpenFromTheHouse<ThuHoachManager>(w, RoomId::NhaKinh, E_Level::thuhoach);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(Harvest(w, m));
  auto seeds = Seedlings(m);
  ASSERT_TRUE(w.WaitUntil([&] { return seeds[0]->active; }, 3));
  w.Press(seeds[0]->transform()->position());
  w.MoveTo(kMidAir, 6);
  w.Release();
  // Pressed with no wait after the release, so the chore is left while the seedling has had no
  // time to settle.
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  // A second in the house gives a late sound or error time to show before the checks.
  w.Advance(1);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::thuhoach));
  EXPECT_EQ(house_play::OpenLevel(E_Level::thuhoach), nullptr);
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception), 0);
}

TEST(HarvestPicture, TheSeedlingsSprout) {
  World w(ChorePlay::Portrait(3));
  ChorePlay play(w);
  auto* m = play.Open<ThuHoachManager>("thuhoach");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return m->HasPosItem(); }, 2));
  ASSERT_TRUE(play.Shot("harvest_start.png"));
  ThuHoachItem* v = m->items[1].get();
  play.Press(v->transform()->position());
  play.Carry(Centre(m->ro.get()) + vec3(0.3f, 0.2f, 0), 12);
  ASSERT_TRUE(play.Shot("harvest_pulled.png"));
  play.Release();
  ASSERT_TRUE(Harvest(w, m));
  auto seeds = Seedlings(m);
  ASSERT_TRUE(w.WaitUntil([&] { return seeds[0]->active; }, 3));
  w.Advance(0.2f);
  play.Press(seeds[0]->transform()->position());
  play.Carry(kMidAir, 10);
  ASSERT_TRUE(play.Shot("harvest_planting.png"));
  play.Release();
  ASSERT_TRUE(Plant(w, m));
  ASSERT_TRUE(w.WaitUntil([&] { return m->binhNuoc->active; }, 3));
  w.Advance(0.5f);
  ASSERT_TRUE(play.Shot("harvest_planted.png"));
  // A copy, because watering draws more frames before the two pictures are compared.
  const raster::Image planted = Renderer::frame();
  ASSERT_TRUE(greenhouse_play::WaterAll(w, m->binhNuoc.get(), Planted(m)));
  w.Advance(1.5f);
  ASSERT_TRUE(play.Shot("harvest_end.png"));
  const raster::Image& end = Renderer::frame();
  for (MamItem* s : Seedlings(m)) {
    // The colour at this point before watering is the reference. More than 10 pixels around it
    // must differ in the end picture, so a sprout that is active but not drawn fails here.
    const vec3 sprout = s->nayMamTf->position();
    EXPECT_GT(ChorePlay::Differing(end, sprout, ChorePlay::PixelAt(planted, sprout), 0.15f), 10)
        << s->gameObject()->Path();
  }
}

}  // namespace
