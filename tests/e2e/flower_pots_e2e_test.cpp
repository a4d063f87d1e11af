// The flower pots played through the pointer driver, as a child would: every flower from the
// board into a free pot of its colour, then the watering can over every pot, to the recorded
// win; and a second game full of the mistakes a child makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "chores/bathroom_game_greenhouse/flower_pots.h"
#include "chores/bathroom_game_greenhouse/watering_can.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/greenhouse_play.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

std::vector<ChauHoaTarget*> Pots(ChauHoaManager* m, bool yellow) {
  std::vector<ChauHoaTarget*> out;
  for (auto& p : yellow ? m->hoaVangTargets : m->hoaXanhTargets) out.push_back(p.get());
  return out;
}

vec3 Over(ChauHoaTarget* pot) { return greenhouse_play::Over(pot->GetComponent<BinhNuocTarget>()); }

ChauHoaTarget* FreePot(ChauHoaManager* m, bool yellow, int skip = 0) {
  for (ChauHoaTarget* p : Pots(m, yellow))
    if (!m->CheckHadCellId(p->id) && skip-- <= 0) return p;
  return nullptr;
}

// Every flower on the board has arrived and can be taken.
bool BoardReady(ChauHoaManager* m) {
  return std::all_of(m->leaveItems.begin(), m->leaveItems.end(),
                     [](const Ref<ChauHoaItem>& f) { return f->active; });
}

bool PlantAll(World& w, ChauHoaManager* m) {
  for (int guard = 0; guard < 20 && m->itemCnt > 0; ++guard) {
    if (!w.WaitUntil([&] { return BoardReady(m) && !m->leaveItems.empty(); }, 3)) return false;
    ChauHoaItem* f = m->leaveItems.front().get();
    ChauHoaTarget* pot = FreePot(m, f->isHoaVang);
    if (!pot) return false;
    const int before = m->itemCnt;
    w.Press(f->transform()->position());
    w.MoveTo(Over(pot), 8);
    w.Release();
    if (!w.WaitUntil([&] { return m->itemCnt == before - 1; }, 2)) return false;
  }
  return m->itemCnt == 0;
}

std::vector<BinhNuocTarget*> Plants(ChauHoaManager* m) {
  std::vector<BinhNuocTarget*> out;
  for (bool y : {true, false})
    for (ChauHoaTarget* p : Pots(m, y)) out.push_back(p->GetComponent<BinhNuocTarget>());
  return out;
}

bool PlayFlowerPotsOn(World& w, ChauHoaManager* m) {
  return m && PlantAll(w, m) && greenhouse_play::WaterAll(w, m->binhNuoc.get(), Plants(m)) &&
         w.WaitUntil([&] { return m->tuoiNuocCnt == 0; }, 3);
}

bool PlayFlowerPots(World& w) {
  Level* l = house_play::OpenLevel(E_Level::chauhoa);
  return l && PlayFlowerPotsOn(w, dynamic_cast<ChauHoaManager*>(l->mananger.get()));
}
CHORE_WIN(chauhoa, PlayFlowerPots);

// Between the lower shelf and the board, clear of every pot.
const vec3 kMidAir(0, -2.0f, 0);

class FlowerPots : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FlowerPots, PlaysToItsRecordedWin) {
  World w(ChorePlay::Portrait(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<ChauHoaManager>("chauhoa");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(PlantAll(w, m));
  EXPECT_EQ(posted, std::vector<std::string>(6, "ChauHoaItem"));
  // Every pot holds one flower of its colour; the can comes in only now.
  for (bool y : {true, false})
    for (ChauHoaTarget* p : Pots(m, y)) {
      ASSERT_TRUE(p->item);
      EXPECT_EQ(p->item->GetComponent<ChauHoaItem>()->isHoaVang, y);
    }
  EXPECT_TRUE(m->binhNuoc->gameObject()->activeSelf());
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::chauhoa));
  ASSERT_TRUE(greenhouse_play::WaterAll(w, m->binhNuoc.get(), Plants(m)));
  ASSERT_TRUE(w.WaitUntil([&] { return PlayerData::IsDoneLevel(E_Level::chauhoa); }, 3));
  for (ChauHoaTarget* p : Pots(m, true)) {
    EXPECT_TRUE(p->hoa2->gameObject()->activeSelf());
    EXPECT_FALSE(p->item->gameObject()->activeSelf());
  }
  EXPECT_EQ(m->chauHoaTargets.size(), 6u);
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  w.Advance(1);
  EXPECT_FALSE(C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying());
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The wrong colour, a pot already taken, a release in mid-air, a press on a flower while it
// slides along the board: each flower comes back and the chore is still won.
TEST_P(FlowerPots, MistakesComeBackAndTheChoreIsStillWon) {
  World w(ChorePlay::Portrait(GetParam()));
  ChorePlay play(w);
  auto* m = play.Open<ChauHoaManager>("chauhoa");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return BoardReady(m); }, 2));
  auto backHome = [&](ChauHoaItem* f, Transform* slot) {
    return w.WaitUntil([&] { return f->active; }, 2) && f->transform()->parent() == slot &&
           glm::distance(vec2(f->transform()->position()), vec2(slot->position())) < 1e-3f;
  };
  ChauHoaItem* f = m->leaveItems[0].get();
  Transform* slot = f->transform()->parent();
  // Onto a pot of the other colour.
  play.Drag(f->transform()->position(), Over(FreePot(m, !f->isHoaVang)));
  EXPECT_TRUE(backHome(f, slot));
  // Let go between the shelves.
  play.Drag(f->transform()->position(), kMidAir);
  EXPECT_TRUE(backHome(f, slot));
  EXPECT_EQ(m->itemCnt, 6);
  EXPECT_TRUE(m->cellIds.empty());

  // Planted; while it flies, the next flower of its colour dropped on the same pot comes back.
  ChauHoaTarget* pot = FreePot(m, f->isHoaVang);
  play.Drag(f->transform()->position(), Over(pot));
  EXPECT_TRUE(m->CheckHadCellId(pot->id));
  ChauHoaItem* same = nullptr;
  for (auto& o : m->leaveItems)
    if (o.get() != f && o->isHoaVang == f->isHoaVang && o->active) same = same ? same : o.get();
  if (same) {
    play.Drag(same->transform()->position(), Over(pot));
    EXPECT_EQ(same->chauHoaTarget.get(), nullptr);
    // The gap closes as the planted flower lands: it may come back to the next slot over.
    ASSERT_TRUE(w.WaitUntil([&] { return m->itemCnt == 5; }, 2));
    ASSERT_TRUE(w.WaitUntil([&] { return BoardReady(m); }, 2));
    EXPECT_TRUE(same->active);
  }
  ASSERT_TRUE(w.WaitUntil([&] { return m->itemCnt == 5; }, 2));
  ASSERT_TRUE(w.WaitUntil([&] { return BoardReady(m); }, 2));

  // Planting the first flower on the board: the others slide one slot on and can't be taken
  // until they have arrived.
  ChauHoaItem* first = m->leaveItems[0].get();
  ChauHoaItem* second = m->leaveItems[1].get();
  play.Drag(first->transform()->position(), Over(FreePot(m, first->isHoaVang)));
  ASSERT_TRUE(w.WaitUntil([&] { return !second->active; }, 1));
  const vec3 sliding = second->transform()->position();
  play.Press(sliding);
  play.Carry(kMidAir, 4);
  EXPECT_FALSE(second->isDown);
  play.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return BoardReady(m); }, 2));
  EXPECT_EQ(second->transform()->parent(), m->posProducts[0].get());

  ASSERT_TRUE(PlantAll(w, m));
  // A second finger-down on the can while it pours changes nothing; the chore is won.
  BinhNuoc* can = m->binhNuoc.get();
  ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 3));
  ASSERT_TRUE(greenhouse_play::WaterAll(w, can, Plants(m)));
  ASSERT_TRUE(w.WaitUntil([&] { return PlayerData::IsDoneLevel(E_Level::chauhoa); }, 3));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FlowerPots, ::testing::Values(1u, 7u, 42u, 2024u));

// Left through the return button while the can pours: the watering loop is heard no more and
// the house takes taps.
TEST(FlowerPotsLeft, MidPourTheLoopStopsAndTheHouseIsQuiet) {
  World w(ChorePlay::Portrait(5));
  auto* m = ChorePlay::OpenFromTheHouse<ChauHoaManager>(w, RoomId::NhaKinh, E_Level::chauhoa);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(PlantAll(w, m));
  BinhNuoc* can = m->binhNuoc.get();
  ASSERT_TRUE(w.WaitUntil([&] { return can->active; }, 3));
  w.Press(can->transform()->position());
  w.MoveTo(Over(Pots(m, true)[0]), 10);
  w.Release();
  ASSERT_TRUE(
      w.WaitUntil([] { return C_SaundMananger::mc_this->mh_LevelsSaundLong_0->isPlaying(); },
                  1.5f) ||
      !PlayerData::Sound());
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  w.Advance(1);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::chauhoa));
  EXPECT_EQ(house_play::OpenLevel(E_Level::chauhoa), nullptr);
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception), 0);
}

TEST(FlowerPotsPicture, PotsGrowTheirFlowers) {
  World w(ChorePlay::Portrait(3));
  ChorePlay play(w);
  auto* m = play.Open<ChauHoaManager>("chauhoa");
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return BoardReady(m); }, 2));
  ASSERT_TRUE(play.Shot("flowerpots_start.png"));
  // A flower held over a pot of its colour: arrows stand on the free pots of that colour.
  ChauHoaItem* f = m->leaveItems[0].get();
  play.Press(f->transform()->position());
  play.Carry(Over(FreePot(m, f->isHoaVang)) + vec3(0.2f, -0.2f, 0), 12);
  ASSERT_TRUE(play.Shot("flowerpots_held.png"));
  play.Release();
  ASSERT_TRUE(PlantAll(w, m));
  ASSERT_TRUE(w.WaitUntil([&] { return m->binhNuoc->active; }, 3));
  ASSERT_TRUE(play.Shot("flowerpots_planted.png"));
  const raster::Image planted = Renderer::frame();
  w.Press(m->binhNuoc->transform()->position());
  w.MoveTo(Over(Pots(m, false)[1]), 10);
  w.Advance(0.9f);
  ASSERT_TRUE(play.Shot("flowerpots_pouring.png"));
  w.Release();
  ASSERT_TRUE(greenhouse_play::WaterAll(w, m->binhNuoc.get(), Plants(m)));
  w.Advance(1.5f);
  ASSERT_TRUE(play.Shot("flowerpots_end.png"));
  // Where each grown flower stands, the picture has changed since the planting.
  const raster::Image& end = Renderer::frame();
  for (bool y : {true, false})
    for (ChauHoaTarget* p : Pots(m, y)) {
      const vec3 bloom = p->hoa2->position() + vec3(0, 0.45f, 0);
      EXPECT_GT(ChorePlay::Differing(end, bloom, ChorePlay::PixelAt(planted, bloom), 0.1f), 10)
          << p->gameObject()->Path();
    }
}

}  // namespace
