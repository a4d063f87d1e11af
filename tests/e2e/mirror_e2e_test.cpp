// The mirror chore played through the pointer driver: the sponge rubs the mud until twelve soap
// bubbles stand on the mirror, then the rag wipes every bubble away, to the recorded win; the
// mistakes a child makes; the chore's counts and its pictures. Positions are read from the live
// objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/c_mirror_mananger.h"
#include "chores/bedroom_loft_rooftop/c_mirror_tools.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/toolkit/c_arrows.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

// The finger stays on the screen.
vec3 OnScreen(vec3 at) {
  const Camera* c = Camera::main();
  const float h = c->orthographicSize, w = h * c->aspect();
  return {std::clamp(at.x, -w + 0.3f, w - 0.3f), std::clamp(at.y, -h + 0.3f, h - 0.3f), 0};
}

// A child's hand on the mirror: rubs with the sponge, wipes with the rag.
class MirrorHand {
 public:
  MirrorHand(World& w, C_MirrorMananger* m) : w_(w), m_(m) {}
  C_MirrorMananger* m() const { return m_; }
  C_WashingMirror* sponge() const { return m_->c_washingMirror.get(); }
  C_RegMirror* rag() const { return m_->c_regMirror.get(); }

  // Strokes of the sponge's probe to and fro over a patch, each longer than the step, with a
  // pause between them long enough for the next soap puff. The finger stays down.
  void Rub(GameObject* patch, int strokes) {
    const vec3 offset = sponge()->mh_ray->position() - sponge()->transform()->position();
    const vec3 at = patch->transform()->position() - vec3(offset.x, offset.y, 0);
    w_.Press(sponge()->transform()->position());
    w_.MoveTo(at - vec3(0.55f, 0, 0), 10);
    for (int i = 0; i < strokes; ++i) {
      w_.MoveTo(at + vec3(i % 2 ? -0.55f : 0.55f, 0, 0), 1);
      w_.Frames(14);
    }
  }
  // Rubs patch after patch, letting go now and then, until the twelfth bubble; then lets go
  // for good (the sponge leaves).
  bool SoapAll() {
    for (int round = 0; round < 24 && sponge()->_count < 12; ++round) {
      if (!w_.WaitUntil([&] { return sponge()->_activ; }, 3)) return false;
      Rub(m_->mh_mud[size_t(round) % m_->mh_mud.size()].get(), 4);
      w_.Release();
    }
    return sponge()->_count == 12;
  }
  C_BubleMirror* NextBubble() const {
    for (auto& b : sponge()->c_buble)
      if (!b->IsClean()) return b.get();
    return nullptr;
  }
  // One short rub of the rag over a bubble (the finger already down).
  void WipeOnce(C_BubleMirror* b) {
    const vec3 at = OnScreen(b->transform()->position());
    w_.MoveTo(at - vec3(0.35f, 0, 0), 1);
    w_.MoveTo(at + vec3(0.35f, 0, 0), 1);
  }
  // The rag, once it is there, wipes bubble after bubble until none is left.
  bool WipeAll() {
    if (!w_.WaitUntil([&] { return rag()->_activ || !NextBubble(); }, 5)) return false;
    if (!NextBubble()) return true;
    w_.Press(rag()->transform()->position());
    for (int guard = 0; guard < 1500 && NextBubble(); ++guard) WipeOnce(NextBubble());
    w_.Release();
    return NextBubble() == nullptr;
  }

 private:
  World& w_;
  C_MirrorMananger* m_;
};

bool PlayMirror(World& w) {
  Level* l = house_play::OpenLevel(E_Level::mirror);
  auto* m = l ? dynamic_cast<C_MirrorMananger*>(l->mananger.get()) : nullptr;
  if (!m) return false;
  MirrorHand h(w, m);
  return h.SoapAll() && h.WipeAll();
}
CHORE_WIN(mirror, PlayMirror);

struct Opened {
  explicit Opened(World& w) : play(w), hand(w, play.Open<C_MirrorMananger>("mirror")) {}
  ChorePlay play;
  MirrorHand hand;
};

class MirrorChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(MirrorChore, SoapThenWipeToTheRecordedWin) {
  World w(ChorePlay::Portrait(GetParam()));
  Opened o(w);
  MirrorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  RecordingScreen* screen = ChorePlay::RecordEndScreen();
  const int before = PlayerData::MiniGameCount();
  ASSERT_TRUE(h.SoapAll());
  ProcessBar* bar = h.sponge()->processBar.get();
  w.Advance(0.2f);
  EXPECT_FLOAT_EQ(bar->fillSp->size.x, bar->firstSize) << "twelve of twelve";
  EXPECT_TRUE(Log::Contains("rayyyyyyyyyyyy:"));
  EXPECT_TRUE(Log::Contains("transform.position:"));
  ASSERT_TRUE(w.WaitUntil([&] { return h.m()->_count == 12; }, 4)) << "the sponge left";
  EXPECT_TRUE(h.m()->hideMuds);
  EXPECT_GT(h.sponge()->transform()->position().x, 4) << "out of view";
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::mirror));
  ASSERT_TRUE(h.WipeAll());
  const float wonAt = Time::time;
  EXPECT_FALSE(screen->started()) << "a second after the last bubble";
  EXPECT_EQ(h.m()->_count, 0);
  EXPECT_EQ(h.rag()->_count, 12);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::mirror));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_TRUE(h.m()->cleanPs->gameObject()->activeSelf());
  EXPECT_TRUE(h.m()->cleanPs->isPlaying());
  // The sponge's releases are tagged; the rag, done in one hold, has left before its release.
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(std::count(posted.begin(), posted.end(), "WashingMirror"), int(posted.size()));
  w.Advance(2);
  ASSERT_TRUE(screen->started());
  EXPECT_NEAR(screen->startedAt - wonAt, 1, 0.05f);
  EXPECT_EQ(screen->room, 3);
  EXPECT_EQ(screen->level, 15);
  for (auto& patch : h.m()->mh_mud)
    EXPECT_FLOAT_EQ(patch->GetComponent<SpriteRenderer>()->color.a, 0) << patch->name;
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_LT(h.rag()->transform()->position().x, -4) << "the rag has left";
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// A child's mistakes: rubbing in small circles inside the step, letting go over clean glass, a
// press on the sponge while it glides home, wiping before the sponge has gone, the rag let go
// and caught again on its way home. The chore is still won, once.
TEST_P(MirrorChore, MistakesOnTheWayStillWin) {
  World w(ChorePlay::Portrait(GetParam()));
  Opened o(w);
  MirrorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 2));
  GameObject* patch = h.m()->mh_mud[0].get();
  const vec3 offset = h.sponge()->mh_ray->position() - h.sponge()->transform()->position();
  const vec3 over = patch->transform()->position() - vec3(offset.x, offset.y, 0);
  // Small circles over the mud, never a full step from the last one: no bubble.
  w.Press(h.sponge()->transform()->position());
  w.MoveTo(over, 10);
  const int afterArrival = h.sponge()->_count;
  for (int i = 0; i < 40; ++i)
    w.MoveTo(over + 0.3f * vec3(std::cos(i * 0.6f), std::sin(i * 0.6f), 0), 1);
  EXPECT_EQ(h.sponge()->_count, afterArrival);
  // Off the mud in one jump and let go over clean glass: home again, active once there.
  w.MoveTo({-2.4f, 2.6f, 0}, 1);
  w.Release();
  EXPECT_FALSE(h.sponge()->_activ);
  // A press while it glides home does nothing.
  w.Press(h.sponge()->transform()->position());
  w.MoveTo({0, 0, 0}, 5);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 1));
  EXPECT_EQ(h.sponge()->_count, afterArrival);
  ProcessBar* bar = h.sponge()->processBar.get();
  EXPECT_NEAR(bar->fillSp->size.x, bar->firstSize * float(afterArrival) / 12, 1e-3f)
      << "the bar kept";
  EXPECT_NEAR(h.sponge()->transform()->localPosition().x, 0, 1e-3f);
  ASSERT_TRUE(h.SoapAll());
  // The bubbles are wipeable only now; the rag comes once the sponge has gone.
  for (auto& b : h.sponge()->c_buble) EXPECT_TRUE(b->GetComponent<BoxCollider>()->enabled);
  ASSERT_TRUE(w.WaitUntil([&] { return h.rag()->_activ; }, 5));
  EXPECT_TRUE(h.m()->hideMuds) << "the mud stays until the first bubble goes";

  // The rag wipes a little, is let go and caught again on its way home.
  C_BubleMirror* b = h.NextBubble();
  w.Press(h.rag()->transform()->position());
  for (int i = 0; i < 4; ++i) h.WipeOnce(b);
  EXPECT_EQ(ChorePlay::WorkLoop(), "Saund/Room/Window/Reg");
  EXPECT_TRUE(h.rag()->isRotating);
  w.Release();
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(h.rag()->isRotating);
  EXPECT_TRUE(h.rag()->_activ) << "active during its return";
  w.Advance(0.15f);
  const vec3 mid = h.rag()->transform()->position();
  w.Press(mid);
  w.Frames(3);
  w.MoveTo(mid + vec3(0.5f, 0.5f, 0), 5);
  EXPECT_NEAR(h.rag()->transform()->position().x, mid.x + 0.5f, 1e-3f) << "held, not pulled home";
  w.Frames(30);
  EXPECT_NEAR(h.rag()->transform()->position().y, mid.y + 0.5f, 1e-3f);
  w.Release();
  ASSERT_TRUE(h.WipeAll());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::mirror));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  h.m()->AddCount();  // a late report ends nothing twice
  w.Advance(2);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MirrorChore, ::testing::Values(1u, 7u, 2024u));

// The steps of the chore in time: the bubble shows 0.3 s after its hit, one unit left of the
// probe as it is then, growing in; the hint only after each tool's first slide-in; the mud
// fades at the first wiped bubble; the screen 1 s after the last.
TEST(MirrorRules, TheStepsComeWhenTheyShould) {
  World w(ChorePlay::Portrait(3));
  Opened o(w);
  MirrorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  // Only the first three patches grow in; the fourth keeps its layout scale.
  EXPECT_FLOAT_EQ(h.m()->mh_mud[0]->transform()->localScale().x, 0);
  EXPECT_FLOAT_EQ(h.m()->mh_mud[3]->transform()->localScale().x, 1);
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 2));
  Transform* arrow = C_Arrows::mc_this->mh_arrow[0].get();
  EXPECT_EQ(arrow->parent(), h.sponge()->transform()) << "the hint after the slide-in";
  C_BubleMirror* first = h.sponge()->c_buble[0].get();
  const vec3 rest = first->transform()->position();
  GameObject* patch = h.m()->mh_mud[1].get();
  const vec3 offset = h.sponge()->mh_ray->position() - h.sponge()->transform()->position();
  const vec3 over = patch->transform()->position() - vec3(offset.x, offset.y, 0);
  w.Press(h.sponge()->transform()->position());
  w.MoveTo(over + vec3(0, 0.3f, 0), 1);  // one frame, a full step from the last: the hit
  ASSERT_EQ(h.sponge()->_count, 1);
  EXPECT_NE(arrow->parent(), h.sponge()->transform()) << "the press parked it";
  w.MoveTo(over + vec3(0.2f, 0.3f, 0), 1);  // where the probe is when the bubble shows
  w.Advance(0.25f);
  EXPECT_EQ(first->transform()->position(), rest) << "not yet";
  w.Advance(0.07f);
  const vec3 probe = h.sponge()->mh_ray->position();
  EXPECT_NEAR(first->transform()->position().x, probe.x - 1, 1e-4f);
  EXPECT_NEAR(first->transform()->position().y, probe.y, 1e-4f);
  EXPECT_LT(first->mh_buble->localScale().x, 1.3f) << "growing in";
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 1));
  EXPECT_NE(arrow->parent(), h.sponge()->transform()) << "no hint after a return";

  ASSERT_TRUE(h.SoapAll());
  ASSERT_TRUE(w.WaitUntil([&] { return h.rag()->_activ; }, 5));
  EXPECT_EQ(arrow->parent(), h.rag()->transform());
  for (auto& p : h.m()->mh_mud) EXPECT_FLOAT_EQ(p->GetComponent<SpriteRenderer>()->color.a, 1);
  C_BubleMirror* b = h.NextBubble();
  w.Press(h.rag()->transform()->position());
  for (int i = 0; i < 200 && !b->IsClean(); ++i) h.WipeOnce(b);
  ASSERT_TRUE(b->IsClean());
  EXPECT_FALSE(h.m()->hideMuds);
  w.Advance(0.55f);
  for (auto& p : h.m()->mh_mud) EXPECT_FLOAT_EQ(p->GetComponent<SpriteRenderer>()->color.a, 0);
  EXPECT_EQ(h.rag()->_count, 1);
  EXPECT_NEAR(h.rag()->processBar->fillSp->size.x, h.rag()->processBar->firstSize / 12, 1e-4f);
  w.Release();
  ASSERT_TRUE(h.WipeAll());
  EXPECT_TRUE(h.m()->IsRoutineRunning("IEDone"));
  EXPECT_TRUE(h.rag()->IsRoutineRunning("IEDoneWork"));
  EXPECT_EQ(ChorePlay::WorkLoop(), "") << "stopped when the finishing run starts";
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
}

// A bubble vanishes at the first wiping hit once its earlier hits have worn it to 0.2: the
// frame times (or amounts) add up in single precision.
TEST(MirrorRules, ABubbleVanishesAtTheHitAfterItsWear) {
  struct Case {
    float amount;
    int hits;  // the one that makes it vanish
  };
  World w;
  for (const Case& c :
       {Case{0.05f, 17}, Case{0.02f, 42}, Case{1 / 60.0f, 50}, Case{0.4f, 4}, Case{0.8f, 2}}) {
    GameObject* g = GameObject::Create("Bubble");
    auto* b = g->AddComponent<C_BubleMirror>();
    int n = 0;
    while (!b->Apply(c.amount) && n < 200) ++n;
    EXPECT_EQ(n + 1, c.hits) << c.amount;
    EXPECT_TRUE(b->IsClean());
    EXPECT_FALSE(b->Apply(c.amount)) << "gone once";
  }
}

// Pictures at the start, mid-soap, when the rag comes and at the end; the pixel checks pin a
// patch that looks dirty and clean glass where it was once the chore is done.
TEST(MirrorPicture, MudShowsThenTheGlassIsClean) {
  World w(ChorePlay::Portrait(5));
  Opened o(w);
  MirrorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  w.Advance(2);
  ASSERT_TRUE(o.play.Shot("mirror_start.png"));
  const raster::Image start = Renderer::frame();
  h.Rub(h.m()->mh_mud[0].get(), 6);
  w.Advance(0.5f);
  ASSERT_TRUE(o.play.Shot("mirror_soaping.png"));
  w.Release();
  ASSERT_TRUE(h.SoapAll());
  ASSERT_TRUE(w.WaitUntil([&] { return h.rag()->_activ; }, 5));
  ASSERT_TRUE(o.play.Shot("mirror_rag.png"));
  ASSERT_TRUE(h.WipeAll());
  w.Advance(0.9f);
  ASSERT_TRUE(o.play.Shot("mirror_end.png"));
  const raster::Image& end = Renderer::frame();
  for (auto& m : h.m()->mh_mud) {
    const vec3 p = m->transform()->position();
    const Color dirt = ChorePlay::PixelAt(start, p);
    EXPECT_LT(ChorePlay::Differing(start, p, dirt, 0.3f), 40) << m->name << " dirty at the start";
    EXPECT_GT(ChorePlay::Differing(end, p, dirt, 0.3f), 160) << m->name << " clean at the end";
  }
}

// From the house: left mid-stroke through the return button; the spot stays dirty, the work
// loop is silent, the layout is gone.
TEST(MirrorFromTheHouse, LeftMidStrokeTheLoopStopsAndTheSpotStaysDirty) {
  World w(ChorePlay::Portrait(9));
  MirrorHand h(w,
               ChorePlay::OpenFromTheHouse<C_MirrorMananger>(w, RoomId::Bedroom, E_Level::mirror));
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 3));
  h.Rub(h.m()->mh_mud[2].get(), 3);
  ASSERT_EQ(ChorePlay::WorkLoop(), "Saund/Room/Window/Washing");
  w.Release();  // a second finger comes for the button
  ASSERT_TRUE(ChorePlay::LeaveThroughTheReturnButton(w));
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  EXPECT_FALSE(house_play::Spot(E_Level::mirror)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::mirror));
  EXPECT_EQ(house_play::OpenLevel(E_Level::mirror), nullptr);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// The chore hidden mid-stroke (the level pool hides it when the chore is left): the loop stops.
TEST(MirrorLeave, HiddenMidStrokeTheWorkLoopStops) {
  World w(ChorePlay::Portrait(3));
  Opened o(w);
  MirrorHand& h = o.hand;
  ASSERT_NE(h.m(), nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return h.sponge()->_activ; }, 2));
  h.Rub(h.m()->mh_mud[1].get(), 3);
  ASSERT_EQ(ChorePlay::WorkLoop(), "Saund/Room/Window/Washing");
  h.m()->gameObject()->SetActive(false);
  EXPECT_EQ(ChorePlay::WorkLoop(), "");
  w.Release();
  w.Advance(0.5f);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

}  // namespace
