// The shoes chore: the shoe mover's row of the drag-to-target template (scale-in, grab,
// follow, five-ray drop on its own name, arc flight, glide back) and the manager's deal,
// shuffle, count and win.
#include <gtest/gtest.h>

#include <any>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/house_links.h"
#include "house/toolkit/c_particle.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// Each clip name ends in ";", and tests search the string with find, so it doesn't matter which of
// the two voices took a sound, and two sounds started together can both be seen.
std::string OneShots() {
  auto* m = C_SaundMananger::mc_this.get();
  std::string s;
  for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1})
    if ((*v)->isPlaying()) s += (*v)->clip->name + ";";
  return s;
}

// A shoe's slot is the child of its target with the same object name, so that child has to exist.
// This is where the finger lets go; the flight ends elsewhere, on the ghost mh_target.
vec3 SlotOf(const C_ShoesMover* s) {
  return s->c_target->transform()->Find(s->gameObject()->name)->position();
}

// Every test starts the chore afresh. World is a member, so it exists before SetUp loads the level
// and outlives each test body. The shoes are plain pointers in the order of the manager's list,
// which the tests index.
class Shoes : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
    ASSERT_NE(m, nullptr);
    for (auto& s : m->c_shoesMover) shoes.push_back(s.get());
  }
  // Polls the last shoe of the list only. The scale-in takes 1 / 0.8 = 1.25 s, so 2 s is ample. A
  // failed ASSERT here leaves this helper, not the test that called it.
  void Ready() {
    ASSERT_TRUE(w.WaitUntil([&] { return shoes.back()->_activ; }, 2));
  }
  World w;
  C_ShoesMananger* m = nullptr;
  std::vector<C_ShoesMover*> shoes;
};

// Kind A: the scale follows ac_scaleStart at rate 0.8; no touch until it has ended.
TEST_F(Shoes, EachShoeScalesInOnItsStartPoint) {
  C_ShoesMover* s = shoes[0];
  EXPECT_EQ(s->transform()->localPosition(), vec3(0));
  EXPECT_FALSE(s->_activ);
  w.Advance(0.5f);
  // Normalised time is seconds times the rate: 0.5 × 0.8 = 0.4. The tolerance below leaves room
  // for a clock that is a frame off.
  float t = 0.5f * 0.8f;
  EXPECT_NEAR(s->transform()->localScale().x, s->ac_scaleStart.Evaluate(t), 0.03f);
  EXPECT_EQ(s->transform()->localScale().z, 1);
  // Now 1.2 s in, t = 0.96, just short of the end; the next 0.1 s brings it to 1.04 and the shoe
  // takes touches.
  w.Advance(0.7f);
  EXPECT_FALSE(s->_activ);
  w.Advance(0.1f);
  EXPECT_TRUE(s->_activ);
  EXPECT_EQ(s->transform()->localScale(), vec3(1));
}

TEST_F(Shoes, APressDuringTheIntroGrabsInTheFrameAfterItEnds) {
  C_ShoesMover* s = shoes[2];
  w.Advance(0.5f);
  w.Press(s->transform()->position());
  EXPECT_FALSE(s->isDown);
  // About 0.75 s of the intro is left, some 45 frames. The cap of 100 makes an intro that never
  // ends fail the checks below instead of hanging the test.
  int frames = 0;
  while (!s->_activ && frames < 100) {
    // Moving to the shoe's own position holds the finger on it while still giving a drag frame,
    // which is what grabs a shoe that was pressed too early.
    w.MoveTo(s->transform()->position(), 1);
    ++frames;
    if (!s->_activ) {
      EXPECT_FALSE(s->isDown);
    }
  }
  EXPECT_FALSE(s->isDown) << "the frame the intro ends";
  w.MoveTo(s->transform()->position(), 1);
  EXPECT_TRUE(s->isDown);
  EXPECT_EQ(s->transform()->localScale(), vec3(1.5f));
}

TEST_F(Shoes, TheGrabShowsTheGhostAndTheShoeFollowsTheFinger) {
  Ready();
  C_ShoesMover* s = shoes[1];
  vec3 p = s->transform()->position();
  // Pressed off centre on purpose: if the mover kept the grab offset, the shoe would stay 0.3 and
  // 0.2 away from the finger after the move below.
  w.Press(p + vec3(0.3f, 0.2f, 0));
  EXPECT_TRUE(s->isDown);
  EXPECT_EQ(s->transform()->localScale(), vec3(1.5f));
  EXPECT_NE(OneShots().find("Saund/OtherSaund/TakeItems"), std::string::npos);
  EXPECT_TRUE(s->c_target->mh_target->activeSelf());
  EXPECT_TRUE(s->c_target->IsRoutineRunning("IEActiv"));
  w.MoveTo({1, 0.5f, 0}, 1);
  EXPECT_NEAR(s->transform()->position().x, 1, 1e-4f) << "no grab offset";
  EXPECT_NEAR(s->transform()->position().y, 0.5f, 1e-4f);
  // Only x and y follow the finger; the depth stays the one the shoe had before the press.
  EXPECT_EQ(s->transform()->position().z, p.z);
}

// Rate 4: the goal's depth from the first frame, the apex 1 above the start at mid-flight,
// exactly on the goal at the end; then stars with their chime, the shoe under its place, its
// squash and the report.
TEST_F(Shoes, ADropOnItsSlotFliesOntoThePlace) {
  Ready();
  C_ShoesMover* s = shoes[3];
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(
      nullptr, EventID::OnClick, EventCallback::Of([&](Component* sender, const std::any& a) {
        EXPECT_EQ(sender, s);
        posted.push_back(std::any_cast<std::string>(a));
      }));
  // Read before the drop, because the landing makes the cabinet bounce and the ghost moves with
  // it. The stars are later checked against this resting place.
  const vec3 goal = s->c_target->mh_target->transform()->position();
  const vec3 slot = SlotOf(s);
  w.Press(s->transform()->position());
  w.MoveTo(slot, 5);
  w.Release();
  EXPECT_EQ(posted, std::vector<std::string>{"shoes"});
  EXPECT_FALSE(s->c_target->mh_target->activeSelf());
  EXPECT_NE(OneShots().find("Saund/Room/Shoes/Drop"), std::string::npos);
  EXPECT_EQ(s->transform()->localScale(), vec3(1));
  EXPECT_FALSE(s->_activ);
  EXPECT_FLOAT_EQ(s->transform()->position().z, goal.z);
  float maxY = -100;
  // Starts at 1 because the release runs a frame itself, and that frame already sets the first
  // pose of the flight.
  int frames = 1;
  // The change of parent marks the end step, so the loop counts frames up to it; 60 is only a stop
  // for a flight that never lands.
  while (s->transform()->parent() != s->c_target->transform() && frames < 60) {
    w.Frames(1);
    ++frames;
    // At a sixtieth of a second and rate 4, frame 8 is t = 8 × 4 / 60 ≈ 0.53 and frame 7 is 0.47.
    // No frame falls on 0.5 exactly, hence the tolerances on the apex. The start height is slot.y,
    // as the shoe was let go there.
    if (frames == 8) {
      EXPECT_NEAR(s->transform()->position().y, slot.y + 1, 0.05f) << "apex";
    }
    maxY = std::max(maxY, s->transform()->position().y);
  }
  EXPECT_EQ(frames, 16) << "15 poses at rate 4 (the last at t >= 1), the end step a frame later";
  EXPECT_NEAR(maxY, slot.y + 1, 0.02f);
  // On the ghost's spot (the cabinet's bounce moves both alike).
  const vec3 off =
      s->transform()->localPosition() - s->c_target->mh_target->transform()->localPosition();
  EXPECT_LT(glm::length(off), 1e-5f);
  // The count runs down from the six shoes, so one landing leaves five.
  EXPECT_EQ(m->_count, 5);
  EXPECT_NE(OneShots().find("Saund/OtherSaund/Magic_7"), std::string::npos);
  for (auto& star : C_Particle::mc_thic->mh_particleStar) {
    EXPECT_TRUE(star->isPlaying());
    EXPECT_NEAR(star->transform()->position().x, goal.x, 1e-5f);
  }
  w.Advance(0.2f);
  EXPECT_NEAR(s->transform()->localScale().y, 0.9f, 0.02f);
  w.Advance(0.25f);
  EXPECT_EQ(s->transform()->localScale(), vec3(1));
  // Placed for good: no touch moves it again.
  w.Press(s->transform()->position());
  EXPECT_FALSE(s->isDown);
  w.Release();
}

// Off its slot: ShoeDrop and ReturnItem together, a glide of 0.5 s back to its start point.
TEST_F(Shoes, AMissGlidesBackToTheStartPoint) {
  Ready();
  C_ShoesMover* s = shoes[0];
  Transform* home = s->transform()->parent();
  w.Press(s->transform()->position());
  // Let go over another shoe's slot: the rays do meet a slot there, but its name is not this
  // shoe's, so it counts as a miss.
  w.MoveTo(SlotOf(shoes[4]), 5);
  w.Release();
  EXPECT_NE(OneShots().find("Saund/Room/Shoes/Drop"), std::string::npos);
  EXPECT_NE(OneShots().find("Saund/OtherSaund/ReturnItem"), std::string::npos);
  EXPECT_FALSE(s->_activ);
  // The glide brings x and y back to the start point's origin but leaves the local depth alone, so
  // the depth at release is the one expected at the end.
  const float z = s->transform()->localPosition().z;
  w.Advance(0.25f);
  EXPECT_GT(glm::length(vec2(s->transform()->localPosition())), 0.2f);
  // 0.52 s in all: the 0.5 s of the glide and about one frame more for its end step.
  w.Advance(0.27f);
  EXPECT_TRUE(s->_activ);
  EXPECT_EQ(s->transform()->parent(), home);
  EXPECT_EQ(s->transform()->localPosition(), vec3(0, 0, z));
  EXPECT_EQ(m->_count, 6);
}

// Only the nearest collider of a ray counts: a blocker over the slot sends the shoe back
// though its slot lies behind it.
TEST_F(Shoes, AColliderInFrontOfTheSlotTakesTheDrop) {
  Ready();
  C_ShoesMover* s = shoes[5];
  const vec3 slot = SlotOf(s);
  GameObject* lid = GameObject::Create("Lid");
  // The lid reaches 1.5 to each side of the slot's centre while the corner rays sit only about
  // 0.45 out, so no ray gets past it to the slot.
  lid->transform()->SetPosition({slot.x, slot.y, 0.5f});
  lid->AddComponent<BoxCollider>()->size = {3, 3, 0.1f};
  w.Press(s->transform()->position());
  w.MoveTo(slot, 5);
  w.Release();
  w.Advance(0.6f);
  EXPECT_EQ(m->_count, 6);
  EXPECT_TRUE(s->_activ);
}

struct Offset {
  float dx;     // the probe centre's distance past the slot's right edge
  float scale;  // the shoe's local scale at the probe
  bool lands;
};
// GoogleTest finds this by the parameter's type and prints its text for a failing case instead of
// the raw bytes.
void PrintTo(const Offset& o, std::ostream* os) {
  *os << o.dx << " past the edge at scale " << o.scale;
}

class ShoeCorners : public Shoes, public ::testing::WithParamInterface<Offset> {};

// The corner rays sit half the collider's own size out (0.45 for a 0.9 box), whatever the
// scale.
TEST_P(ShoeCorners, AreHalfTheCollidersOwnSize) {
  C_ShoesMover* s = shoes[0];
  BoxCollider* slot = s->c_target->transform()
                          ->Find(s->gameObject()->name)
                          ->gameObject()
                          ->GetComponent<BoxCollider>();
  const vec3 c = SlotOf(s);
  // No frame runs between this and the probe, so the scale-in, still under way, cannot overwrite
  // the scale and position set here.
  s->transform()->SetLocalScale(vec3(GetParam().scale, GetParam().scale, 1));
  s->transform()->SetPosition({c.x + slot->size.x / 2 + GetParam().dx, c.y, 0});
  EXPECT_EQ(s->ProbeMatches(), GetParam().lands);
}

// With rays 0.45 out, a centre 0.3 past the edge has its inner corners 0.15 inside and lands; at
// 0.6 they are 0.15 outside and miss. Were the rays scaled, scale 3 would put them 1.35 out and
// the 0.6 case would land, so that row is the one that tells the two apart.
INSTANTIATE_TEST_SUITE_P(Probe, ShoeCorners,
                         ::testing::Values(Offset{0.3f, 1, true}, Offset{0.6f, 1, false},
                                           Offset{0.3f, 3, true}, Offset{0.6f, 3, false},
                                           Offset{-0.5f, 0.5f, true}));

// Movers made in code: several may share one target and land on its successive slots.
struct Rig {
  C_Target* target;
  GameObject* slot;
  Rig() {
    GameObject* t = GameObject::Create("Rack");
    t->transform()->SetPosition({0, 2, 1.5f});
    GameObject* ghost = GameObject::Create("Ghost", t->transform());
    target = t->AddComponent<C_Target>();
    target->mh_target = ghost;
    target->mh_spriteRenderer = ghost->AddComponent<SpriteRenderer>();
    // Landing places in the rack's own space. The rack stands at (0, 2, 1.5), so they are x -0.5
    // and 0.5 at y 2 in the world.
    target->pos = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    // Must bear the same name as the movers' objects, since a drop counts only on a collider of
    // the shoe's name. It lies at depth 0.8, in front of the rack.
    slot = GameObject::Create("Pair", t->transform());
    slot->transform()->SetLocalPosition({0, 0, -0.7f});
    slot->AddComponent<BoxCollider>()->size = {2, 1, 0.2f};
  }
  C_ShoesMover* Mover(float x) {
    GameObject* home = GameObject::Create("Home");
    home->transform()->SetPosition({x, -2, 0});
    GameObject* g = GameObject::Create("Pair", home->transform());
    // Kept switched off while the fields are filled in, and switched on before StartGame runs its
    // intro.
    g->SetActive(false);
    g->AddComponent<BoxCollider>()->size = {0.9f, 0.8f, 0.2f};
    auto* s = g->AddComponent<C_ShoesMover>();
    s->c_target = target;
    s->mh_ray = g->transform();
    s->ac_scaleStart = AnimationCurve({{0, 0}, {1, 1}});
    s->ac_returnX = s->ac_returnY = s->usedX = AnimationCurve({{0, 0}, {1, 0}});
    s->usedY = AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});
    g->SetActive(true);
    s->StartGame(home);
    return s;
  }
};

TEST(ShoeMovers, ThoseSharingATargetLandOnItsSlotsInTurn) {
  World w;
  ASSERT_TRUE(DevLevel::LoadGameScene());
  Rig r;
  std::vector<C_ShoesMover*> movers = {r.Mover(-2), r.Mover(0), r.Mover(2)};
  w.Advance(1.4f);
  const float xs[] = {-0.5f, 0.5f, 0.5f};  // a third drop on two slots: the second again
  for (int i = 0; i < 3; ++i) {
    w.Press(movers[i]->transform()->position());
    w.MoveTo(r.slot->transform()->position(), 4);
    w.Release();
    // The flight takes 1 / 4 = 0.25 s and its end step a frame more, so each shoe has landed
    // before the next is taken.
    w.Advance(0.35f);
    EXPECT_NEAR(movers[i]->transform()->position().x, xs[i], 1e-5f) << i;
    EXPECT_EQ(movers[i]->transform()->parent(), r.target->transform());
  }
}

// A slow frame makes t jump past 1: the pose is exactly the goal, the end step a frame later.
TEST(ShoeMovers, ASlowFrameStillEndsExactlyOnTheGoal) {
  WorldOptions o;
  o.step = 0.3f;
  World w(o);
  ASSERT_TRUE(DevLevel::LoadGameScene());
  Rig r;
  C_ShoesMover* s = r.Mover(0);
  ASSERT_TRUE(w.WaitUntil([&] { return s->_activ; }, 3));
  w.Press(s->transform()->position());
  w.MoveTo(r.slot->transform()->position(), 1);
  w.Release();  // t = 1.2 in this frame
  // Compared exactly: the first landing place in world space. A pose worked out at t = 1.2 without
  // stopping at 1 would overshoot it.
  EXPECT_EQ(s->transform()->position(), vec3(-0.5f, 2, 1.5f));
  EXPECT_NE(s->transform()->parent(), r.target->transform());
  w.Frames(1);
  EXPECT_EQ(s->transform()->parent(), r.target->transform());
}

// --- the manager ----------------------------------------------------------------------------

std::set<std::string> EmptyStarts(C_ShoesMananger* m) {
  // A dealt shoe is a child of its start point, so a point without children is empty. Names are
  // returned rather than pointers so that results from different worlds can be compared; two empty
  // points of one name would count as one.
  std::set<std::string> out;
  for (auto& p : m->mh_startTransform)
    if (p->transform()->childCount() == 0) out.insert(p->name);
  return out;
}

TEST(ShoesDeal, StartPointsAreDrawnWithoutReplacement) {
  std::set<std::set<std::string>> empties;
  std::set<std::vector<float>> arrangements;
  // Fixed seeds make the comparison repeatable; each gets a world of its own, so only names and
  // numbers are kept across the rounds.
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    WorldOptions o;
    o.seed = seed;
    World w(o);
    auto* m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
    ASSERT_NE(m, nullptr);
    std::set<Transform*> homes;
    for (auto& s : m->c_shoesMover) homes.insert(s->transform()->parent());
    // A start point given out twice would appear once in this set and make it smaller than six.
    // Eight points for six shoes leave two empty.
    EXPECT_EQ(homes.size(), 6u);
    EXPECT_EQ(EmptyStarts(m).size(), 2u);
    empties.insert(EmptyStarts(m));
    // The places take a permutation of _targetPos.
    std::multiset<std::tuple<float, float, float>> dealt, given;
    // The multisets ignore order and show that every place was used exactly as often as it is
    // given. This list keeps the order, so it shows whether the arrangement changes between seeds.
    std::vector<float> order;
    for (auto& p : m->mh_targetTransform) {
      vec3 l = p->localPosition();
      dealt.insert({l.x, l.y, l.z});
      order.push_back(l.x);
      order.push_back(l.y);
    }
    for (vec3 v : m->_targetPos) given.insert({v.x, v.y, v.z});
    EXPECT_EQ(dealt, given);
    arrangements.insert(order);
    EXPECT_EQ(m->_count, 6);
  }
  EXPECT_GT(empties.size(), 1u) << "the empty start points differ from run to run";
  EXPECT_GT(arrangements.size(), 1u) << "the cabinet is arranged anew";
}

TEST(ShoesDeal, WithAsManyStartPointsAsShoesEveryOneIsUsed) {
  World w;
  ASSERT_TRUE(DevLevel::LoadGameScene());
  auto* m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
  m->mh_startTransform.resize(6);
  // The level has dealt once already, so this deal also has to move any shoe that stood on one of
  // the two points just dropped.
  m->StartGame();
  EXPECT_TRUE(EmptyStarts(m).empty());
  EXPECT_EQ(m->l_startPos.size(), 0u);
  EXPECT_EQ(m->l_target.size(), 0u);
}

// The end-of-level screen of a later issue, as the manager sees it.
class FakeScreen : public Behaviour, public ILevelDoneScreen {
 public:
  std::vector<int> args;
  C_Level* spot = nullptr;
  bool ended = false;
  Routine IEActivAnimation(int rId, C_Level* cLevel, int lId) override {
    args = {rId, lId};
    spot = cLevel;
    // The wait keeps the screen's routine alive for a second, long enough for a test to see the
    // manager waiting on it.
    co_await Seconds{1};
    ended = true;
  }
};

TEST(ShoesWin, BouncesInQuickSuccessionLeaveTheCabinetUpright) {
  World w;
  auto* m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
  ASSERT_NE(m, nullptr);
  m->AddCount();
  w.Advance(0.15f);
  // The second bounce starts while the first is still running. If it took the squashed scale it
  // finds for the resting one, the cabinet would never get back to exactly 1.
  m->AddCount();
  w.Advance(0.1f);
  EXPECT_NE(m->tugiayTf->localScale(), vec3(1)) << "bouncing";
  w.Advance(0.35f);
  EXPECT_EQ(m->tugiayTf->localScale(), vec3(1));
}

TEST(ShoesWin, TheLastLandingRecordsTheWinAndRunsTheScreen) {
  World w;
  auto* m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
  ASSERT_NE(m, nullptr);
  auto* screen = GameObject::Create("Screen")->AddComponent<FakeScreen>();
  // Set after the level has started, because the game scene brings a screen of its own that this
  // one has to replace.
  HouseLinks::SetLevelDoneScreen(screen);
  m->c_remuveHauseLevel = GameObject::Create("Spot")->AddComponent<C_Level>();
  for (int i = 0; i < 5; ++i) m->AddCount();
  EXPECT_EQ(m->_count, 1);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_TRUE(screen->args.empty());
  // Lets the bounces of the first five reports die away, so that the scale checked below comes
  // from the last one alone.
  w.Advance(0.5f);
  m->AddCount();
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_EQ(PlayerData::MiniGameCount(), 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  // No frame has run since the last report: the win is recorded and the screen called, up to its
  // first wait, within AddCount itself. The values are rId, then lId.
  EXPECT_EQ(screen->args, (std::vector<int>{1, 7}));
  EXPECT_EQ(screen->spot, m->c_remuveHauseLevel.get());
  EXPECT_TRUE(m->IsRoutineRunning("IEDone")) << "the manager waits for the screen";
  // The cabinet's bounce plays under the screen.
  w.Advance(0.2f);
  EXPECT_NEAR(m->tugiayTf->localScale().x, 1.05f, 0.01f);
  EXPECT_NEAR(m->tugiayTf->localScale().y, 0.95f, 0.01f);
  // 1.05 s since the last report, just past the screen's one second, so the manager's routine has
  // ended with it.
  w.Advance(0.85f);
  EXPECT_TRUE(screen->ended);
  EXPECT_FALSE(m->IsRoutineRunning("IEDone"));
  EXPECT_EQ(m->tugiayTf->localScale(), vec3(1));
}

TEST(ShoesWin, WithoutTheScreenTheWinIsStillRecorded) {
  World w;
  auto* m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
  HouseLinks::SetLevelDoneScreen(nullptr);  // the game scene's own screen taken away
  for (int i = 0; i < 6; ++i) m->AddCount();
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_FALSE(m->IsRoutineRunning("IEDone"));
  // Opened again: everything is dealt anew.
  m->StartGame();
  // The six reports had brought the count to 0; a new deal has to set it back to the number of
  // shoes.
  EXPECT_EQ(m->_count, 6);
  EXPECT_EQ(EmptyStarts(m).size(), 2u);
}

}  // namespace
