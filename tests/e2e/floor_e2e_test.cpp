// The floor vacuuming chore played through the pointer driver: the vacuum dragged over every
// mud spot and paper scrap until the floor is clean, to the recorded win; the places dealt
// afresh each play; the mistakes a child makes; the chore's counts and its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "chores/bedroom_loft_rooftop/c_floor_mananger.h"
#include "chores/bedroom_loft_rooftop/c_floor_tools.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;

namespace {

// A child's hand on the vacuum.
class FloorHand {
 public:
  FloorHand(World& w, C_FloorMananger* m) : w_(w), m_(m) {}
  C_FloorMananger* m() const { return m_; }
  C_Vacuum* vacuum() const { return m_->c_vacuum.get(); }
  // Where the finger holds the vacuum for its first probe to be at `at`.
  vec3 FingerFor(vec3 at) const {
    const vec3 off = vacuum()->mh_rays[0]->position() - vacuum()->transform()->position();
    return {at.x - off.x, at.y - off.y, 0};
  }
  C_TrashFloor* Next() const {
    for (auto& t : m_->c_trashFloor)
      if (!t->IsClean()) return t.get();
    return nullptr;
  }
  // The nozzle carried onto an item (the finger already down) and kept there, a little to and
  // fro, until it is gone.
  bool TakeUp(C_TrashFloor* t) {
    w_.MoveTo(FingerFor(t->transform()->position()) + vec3(0.1f, 0.05f, 0), 6);
    for (int i = 0; i < 240 && !t->IsClean(); ++i)
      w_.MoveTo(FingerFor(t->transform()->position()) + vec3(i % 2 ? 0.02f : -0.02f, 0, 0), 1);
    return t->IsClean();
  }
  // Once the vacuum is ready: every item taken up in one hold; the finger stays down.
  bool TakeAll() {
    if (!w_.WaitUntil([&] { return vacuum()->_activ; }, 3)) return false;
    w_.Press(vacuum()->transform()->position());
    while (C_TrashFloor* t = Next())
      if (!TakeUp(t)) return false;
    return true;
  }

 private:
  World& w_;
  C_FloorMananger* m_;
};

bool PlayFloor(World& w) {
  Level* l = house_play::OpenLevel(E_Level::floor);
  auto* m = l ? dynamic_cast<C_FloorMananger*>(l->mananger.get()) : nullptr;
  if (!m) return false;
  FloorHand h(w, m);
  const bool won = h.TakeAll();
  w.Release();
  return won;
}
CHORE_WIN(floor, PlayFloor);

struct Opened {
  explicit Opened(World& w) : play(w), hand(w, play.Open<C_FloorMananger>("floor")) {}
  ChorePlay play;
  FloorHand hand;
};

std::vector<vec3> Places(const C_FloorMananger* m) {
  std::vector<vec3> v;
  for (auto& g : m->mh_mud) v.push_back(g->transform()->localPosition());
  return v;
}

class FloorChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FloorChore, EverythingVacuumedToTheRecordedWin) {
  World w(ChorePlay::Portrait(GetParam()));
  Opened o(w);
  FloorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  EXPECT_EQ(h.m()->_count, 8);
  EXPECT_TRUE(h.m()->l_pos.empty()) << "every place dealt";
  RecordingScreen* screen = ChorePlay::RecordEndScreen();
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(h.TakeAll());
  ASSERT_TRUE(screen->started()) << "at once, the vacuum still in the hand";
  EXPECT_EQ(screen->room, 3);
  EXPECT_EQ(screen->level, 16);
  // Won while the vacuum is still held: stored at once, the screen on its way.
  EXPECT_EQ(h.m()->_count, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::floor));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_TRUE(h.vacuum()->_done);
  EXPECT_EQ(ChorePlay::WorkLoop(), "Saund/Bedroom/Floor/Vacuum");
  w.MoveTo(h.vacuum()->transform()->position() + vec3(0.3f, 0, 0), 2);
  EXPECT_FALSE(h.vacuum()->mh_spriteRenderer->sprite) << "the overlay stays empty once done";
  w.Advance(1);
  EXPECT_LT(h.vacuum()->transform()->position().x, 3) << "it stays in the hand";
  w.Release();
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Advance(0.55f + 0.9f);
  EXPECT_LT(h.vacuum()->transform()->position().x, 3) << "home, pausing";
  w.Advance(1.1f);
  EXPECT_GT(h.vacuum()->transform()->position().x, 4) << "then out of view";
  EXPECT_FALSE(h.vacuum()->_activ);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A child's mistakes: the vacuum dragged over bare floor (it hums, nothing goes), let go in
// mid-air, pressed while it glides home, let go with a paper half pulled in; the chore is still
// won once.
TEST_P(FloorChore, MistakesOnTheWayStillWin) {
  World w(ChorePlay::Portrait(GetParam()));
  Opened o(w);
  FloorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.vacuum()->_activ; }, 3));
  w.Press(h.vacuum()->transform()->position());
  w.MoveTo(h.FingerFor({2.2f, -2.6f, 0}), 8);  // bare floor right of the rug
  EXPECT_EQ(ChorePlay::WorkLoop(), "Saund/Bedroom/Floor/Vacuum") << "over dirt or not";
  EXPECT_TRUE(h.vacuum()->mh_spriteRenderer->sprite) << "the suction shows";
  EXPECT_EQ(h.m()->_count, 8);
  w.Release();
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(h.vacuum()->mh_spriteRenderer->sprite);
  EXPECT_FALSE(h.vacuum()->_activ) << "no touches while it glides home";
  w.Press(h.vacuum()->transform()->position());
  w.MoveTo({0, 0, 0}, 5);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return h.vacuum()->_activ; }, 1));
  EXPECT_NEAR(h.vacuum()->transform()->localPosition().x, 0, 1e-3f);

  // A paper pulled toward the nozzle a little, then let go: it stays where it was pulled to.
  C_TrashFloor* paper = nullptr;
  for (auto& t : h.m()->c_trashFloor)
    if (t->gameObject()->CompareTag("TrashPaper")) paper = t.get();
  ASSERT_NE(paper, nullptr);
  const vec3 was = paper->transform()->position();
  w.Press(h.vacuum()->transform()->position());
  w.MoveTo(h.FingerFor(was + vec3(0.3f, 0.2f, 0)), 6);
  w.Frames(5);
  const vec3 pulled = paper->transform()->position();
  EXPECT_GT(glm::length(vec2(pulled - was)), 0.02f) << "pulled toward the nozzle";
  EXPECT_FALSE(paper->IsClean());
  EXPECT_NE(paper->transform()->localRotation(), quat(1, 0, 0, 0)) << "wobbling";
  w.Release();
  w.Advance(1);
  EXPECT_EQ(paper->transform()->position(), pulled);
  ASSERT_TRUE(h.TakeAll());
  w.Release();
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::floor));
  h.m()->AddCount();  // a late report ends nothing twice
  w.Advance(3);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FloorChore, ::testing::Values(1u, 7u, 2024u));

// Each start deals the items' own places among them at random; a second start in the same
// layout deals the same places again (not twice as many) and shows every item again.
TEST(FloorRules, EachStartDealsTheSamePlacesAfresh) {
  World w(ChorePlay::Portrait(11));
  Opened o(w);
  C_FloorMananger* m = o.hand.m();
  ASSERT_NE(m, nullptr);
  std::vector<vec3> first = Places(m);
  ASSERT_TRUE(w.WaitUntil([&] { return m->c_vacuum->_activ; }, 3));
  w.Press(m->c_vacuum->transform()->position());
  ASSERT_TRUE(o.hand.TakeUp(m->c_trashFloor[0].get()));
  w.Release();
  EXPECT_EQ(m->_count, 7);
  bool moved = false;
  for (int play = 0; play < 4; ++play) {
    m->BeginGame();
    EXPECT_TRUE(m->l_pos.empty());
    EXPECT_EQ(m->_count, 8);
    std::vector<vec3> now = Places(m);
    moved = moved || now != first;
    auto key = [](const vec3& a, const vec3& b) {
      return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    };
    std::vector<vec3> a = first, b = now;
    std::sort(a.begin(), a.end(), key);
    std::sort(b.begin(), b.end(), key);
    EXPECT_EQ(a, b) << "the same places";
    for (auto& t : m->c_trashFloor) {
      EXPECT_TRUE(t->gameObject()->activeSelf());
      EXPECT_FALSE(t->IsClean());
      EXPECT_EQ(t->mh_spriteRenderer->color.a, 1);
    }
  }
  EXPECT_TRUE(moved) << "dealt afresh";
}

// A spot fades 0.05 a hit frame and vanishes at the 17th (16 wears bring it to 0.2 or just
// below in single precision); the same rule at other amounts.
TEST(FloorRules, ASpotVanishesAtTheHitAfterItsWear) {
  struct Case {
    float amount;
    int hits;
  };
  World w;
  for (const Case& c : {Case{0.05f, 17}, Case{0.02f, 42}, Case{0.1f, 9}}) {
    GameObject* g = GameObject::Create("Spot");
    auto* t = g->AddComponent<C_TrashFloor>();
    t->mh_spriteRenderer = g->AddComponent<SpriteRenderer>();
    t->StartGame();
    int n = 1;
    while (!t->Apply(c.amount) && n < 100) ++n;
    EXPECT_EQ(n, c.hits) << c.amount;
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FALSE(t->Apply(c.amount)) << "gone once";
  }
  GameObject* g = GameObject::Create("Spot");
  auto* t = g->AddComponent<C_TrashFloor>();
  t->mh_spriteRenderer = g->AddComponent<SpriteRenderer>();
  t->StartGame();
  for (int i = 1; i < 17; ++i) ASSERT_FALSE(t->Clear()) << i;
  EXPECT_TRUE(t->Clear());
}

// A paper is pulled 3 × the frame time of the way to the probe each hit frame, and vanishes
// once within 0.04 of it in x and y.
TEST(FloorRules, APaperVanishesWithinReachOfTheProbe) {
  World w;
  GameObject* g = GameObject::Create("Paper");
  g->transform()->SetPosition({1, 0, 0.5f});
  auto* t = g->AddComponent<C_TrashFloor>();
  t->ac_rotete = AnimationCurve::Linear(0, 0, 1, 0.4f);
  t->StartGame();
  const vec3 probe(0, 0, -2);
  Time::deltaTime = w.step();  // as in a frame
  EXPECT_FALSE(t->Clear(probe));
  EXPECT_NEAR(g->transform()->position().x, 1 - 3 * w.step(), 1e-5f);
  EXPECT_FLOAT_EQ(g->transform()->position().z, 0.5f) << "its own depth";
  EXPECT_FLOAT_EQ(t->_zRot, 0.02f);
  int frames = 1;
  while (!t->Clear(probe) && frames < 500) ++frames;
  EXPECT_FALSE(g->activeSelf());
  EXPECT_GT(frames, 50);
  EXPECT_LT(frames, 80);
  // Already in reach: gone at the first hit.
  GameObject* near = GameObject::Create("Near");
  near->transform()->SetPosition({0.03f, 0.02f, 0});
  auto* n = near->AddComponent<C_TrashFloor>();
  n->StartGame();
  EXPECT_TRUE(n->Clear(probe));
}

// The chore hidden while the vacuum is held (the level pool hides it when the chore is left):
// the loop stops with it.
TEST(FloorLeave, HiddenWhileHeldTheLoopStops) {
  World w(ChorePlay::Portrait(3));
  Opened o(w);
  FloorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.vacuum()->_activ; }, 3));
  w.Press(h.vacuum()->transform()->position());
  w.MoveTo({0, -1, 0}, 6);
  ASSERT_EQ(ChorePlay::WorkLoop(), "Saund/Bedroom/Floor/Vacuum");
  h.vacuum()->gameObject()->SetActive(false);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(h.vacuum()->mh_spriteRenderer->sprite);
  w.Frames(3);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Release();
  w.Advance(0.5f);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// From the house: left through the return button; the spot stays dirty and nothing hums.
TEST(FloorFromTheHouse, LeftHalfDoneTheSpotStaysDirty) {
  World w(ChorePlay::Portrait(5));
  FloorHand h(w, ChorePlay::OpenFromTheHouse<C_FloorMananger>(w, RoomId::Bedroom, E_Level::floor));
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.vacuum()->_activ; }, 3));
  w.Press(h.vacuum()->transform()->position());
  ASSERT_TRUE(h.TakeUp(h.Next()));
  w.Release();
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(house_play::Spot(E_Level::floor)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::floor));
  EXPECT_EQ(house_play::OpenLevel(E_Level::floor), nullptr);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// Pictures at the start, midway and at the end; the pixel checks pin an item that shows on the
// floor and bare floor where it lay once the chore is done.
TEST(FloorPicture, ItemsShowThenTheFloorIsBare) {
  World w(ChorePlay::Portrait(5));
  Opened o(w);
  FloorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  w.Advance(1.5f);
  ASSERT_TRUE(o.play.Shot("floor_start.png"));
  const raster::Image start = Renderer::frame();
  std::vector<vec3> at;
  for (auto& t : h.m()->c_trashFloor) at.push_back(t->transform()->position());
  w.Press(h.vacuum()->transform()->position());
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(h.TakeUp(h.Next()));
  w.MoveTo(h.FingerFor(h.Next()->transform()->position()) + vec3(0.2f, 0.1f, 0), 6);
  ASSERT_TRUE(o.play.Shot("floor_middle.png"));
  while (C_TrashFloor* t = h.Next()) ASSERT_TRUE(h.TakeUp(t));
  w.Release();
  w.Advance(4);
  ASSERT_TRUE(o.play.Shot("floor_end.png"));
  const raster::Image& end = Renderer::frame();
  for (size_t i = 0; i < at.size(); ++i) {
    const Color item = ChorePlay::PixelAt(start, at[i]);
    // A 7 x 7 grid of samples around the item's centre.
    EXPECT_LT(ChorePlay::Differing(start, at[i], item, 0.15f), 30) << i << " shows at the start";
    EXPECT_GT(ChorePlay::Differing(end, at[i], item, 0.15f), 44) << i << " gone at the end";
  }
}

}  // namespace
