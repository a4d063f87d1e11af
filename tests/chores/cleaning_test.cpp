// The loft-cleaning chore's rules: the single-precision counts of a patch and a web, the broom's
// probe points tried in order past other dirt, the pulses on every press, the flip-book that
// restarts without a patch under the broom, the half-second pauses of the switch and the win,
// and the swish stopped when the broom is hidden in mid-sweep.
#include <gtest/gtest.h>

#include <string>

#include "chores/bedroom_loft_rooftop/c_broom.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_dirt.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_mananger.h"
#include "chores/bedroom_loft_rooftop/c_sponge_cleaning.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class Cleaning : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_CleaningMananger*>(DevLevel::Start("cleaning"));
    ASSERT_NE(m, nullptr);
    broom = m->c_broom.get();
    sponge = m->c_spongeCleaning.get();
  }
  C_MudCleaning* Patch(int i) const { return m->mh_mud[i]->GetComponent<C_MudCleaning>(); }
  static bool Loop() {
    C_SaundMananger* s = C_SaundMananger::mc_this.get();
    return s && s->mh_LevelsSaundLong_0 && s->mh_LevelsSaundLong_0->isPlaying();
  }
  // Held over a point for some drag frames (the finger still), then let go.
  void HoldOver(ScrubTool* tool, vec3 at, int frames) {
    w.Press(tool->transform()->position());
    w.MoveTo({at.x, at.y, 0}, 1);
    for (int f = 1; f < frames; ++f) w.MoveTo({at.x, at.y, 0}, 1);
  }
  World w;
  C_CleaningMananger* m = nullptr;
  C_Broom* broom = nullptr;
  C_SpongeCleaning* sponge = nullptr;
};

// Alpha falls by 0.02 from 1 while above 0.2: in single precision the 41st step leaves 0.18,
// so the 42nd hit sweeps it away (in double the 40th step would reach 0.2 and the 41st would).
// A web shrinking from 1 goes the same way; one starting at 0.5 goes in 16.
TEST_F(Cleaning, APatchGoesOnItsFortySecondHitAWebByItsSize) {
  struct Case {
    const char* what;
    float start;
    int hits;
  };
  double d = 1;
  int doubleHits = 1;
  while (d > 0.2) d -= 0.02, ++doubleHits;
  EXPECT_EQ(doubleHits, 41) << "double precision would count one fewer";
  for (const Case& c : {Case{"patch", 1, 42}, Case{"web", 1, 42}, Case{"small web", 0.5f, 16}}) {
    SCOPED_TRACE(c.what);
    ToolSurface* s = nullptr;
    engine::GameObject* g = nullptr;
    if (std::string(c.what) == "patch") {
      C_MudCleaning* p = Patch(1);
      p->StartGame();
      s = p;
      g = p->gameObject();
    } else {
      C_Spiderweb* web = sponge->c_spiderweb[std::string(c.what) == "web" ? 0 : 1].get();
      web->_startScale = c.start;
      web->StartGame();
      s = web;
      g = web->gameObject();
    }
    const int before = m->_count;
    for (int i = 1; i < c.hits; ++i) ASSERT_FALSE(s->Apply(0.02f)) << "hit " << i;
    EXPECT_TRUE(g->activeSelf());
    EXPECT_GT(s->Progress(), 0.9f);
    EXPECT_TRUE(s->Apply(0.02f)) << "hit " << c.hits;
    EXPECT_FALSE(g->activeSelf());
    EXPECT_TRUE(s->IsClean());
    EXPECT_FALSE(s->Apply(0.02f)) << "gone: counted once";
    EXPECT_EQ(m->_count, before - 1);
  }
  EXPECT_EQ(Patch(1)->_color.a, 0.18000036f) << "single precision";
}

// The broom's first probe point lies over a web, its second over a patch: the web is passed
// over and the patch is swept.
TEST_F(Cleaning, TheBroomPassesOverOtherDirtToTheNextProbe) {
  ASSERT_TRUE(w.WaitUntil([&] { return broom->_activ; }, 2));
  C_MudCleaning* patch = Patch(0);
  engine::GameObject* web = sponge->c_spiderweb[0]->gameObject();
  const vec3 first = broom->mh_rays[0]->position(), second = broom->mh_rays[1]->position();
  const vec3 p = patch->transform()->position();
  web->transform()->SetPosition({p.x + first.x - second.x, p.y + first.y - second.y, 0.8f});
  web->GetComponent<BoxCollider>()->size = vec3(0.2f);  // under the first probe point only
  HoldOver(broom, broom->transform()->position() + (p - second), 3);
  EXPECT_LT(patch->_color.a, 1);
  EXPECT_EQ(sponge->c_spiderweb[0]->_scale, sponge->c_spiderweb[0]->_startScale);
  w.Release();
}

// Every press replays the pulse: the broom's over the patches, the sponge's over the webs.
TEST_F(Cleaning, EveryPressPulsesTheDirt) {
  ASSERT_TRUE(
      w.WaitUntil([&] { return broom->_activ && !broom->IsRoutineRunning("IEActivMud"); }, 3));
  for (int press = 0; press < 2; ++press) {
    w.Press(broom->transform()->position());
    w.Frames(15);
    EXPECT_TRUE(broom->IsRoutineRunning("IEActivMud"));
    EXPECT_GT(broom->mh_mud[0]->localScale().x, 1.01f) << "press " << press;
    w.Release();
    w.Advance(1.5f);
  }
  broom->DoneGame();
  sponge->StartGame();
  sponge->ActivGame();
  ASSERT_TRUE(w.WaitUntil(
      [&] { return sponge->_activ && !sponge->IsRoutineRunning("IEActivSpiderWeb"); }, 3));
  const float rest = sponge->mh_spiderweb[0]->transform()->localScale().x;
  w.Press(sponge->transform()->position());
  w.Frames(15);
  EXPECT_GT(sponge->mh_spiderweb[0]->transform()->localScale().x, rest + 0.01f);
  w.Release();
}

// Over a patch the flip-book runs and the swish plays; off it, the overlay is empty and its
// clock back at 0; on release too.
TEST_F(Cleaning, TheDustCloudOnlyOverAPatch) {
  ASSERT_TRUE(w.WaitUntil([&] { return broom->_activ; }, 2));
  const vec3 p = Patch(0)->transform()->position() - broom->mh_rays[0]->position() +
                 broom->transform()->position();
  HoldOver(broom, p, 10);
  EXPECT_NE(broom->mh_dust->sprite, nullptr);
  EXPECT_GT(broom->_time, 0);
  EXPECT_TRUE(Loop() || !PlayerData::Sound());
  w.MoveTo({0, -0.3f, 0}, 2);  // bare floor
  EXPECT_EQ(broom->mh_dust->sprite, nullptr);
  EXPECT_EQ(broom->_time, 0);
  w.MoveTo(p, 3);
  EXPECT_NE(broom->mh_dust->sprite, nullptr);
  w.Release();
  EXPECT_EQ(broom->mh_dust->sprite, nullptr);
  EXPECT_EQ(broom->_time, 0);
  EXPECT_FALSE(Loop());
}

// The fourth patch: 0.5 s later the broom leaves (held or not) and the sponge comes; the last
// web: 0.5 s later the level is won and the sponge leaves.
TEST_F(Cleaning, HalfASecondAfterTheLastPatchAndTheLastWeb) {
  for (int i = 0; i < 3; ++i) Patch(i)->gameObject()->SetActive(false), m->AddCount();
  ASSERT_TRUE(w.WaitUntil([&] { return broom->_activ; }, 2));
  HoldOver(broom, broom->transform()->position(), 2);  // still held when the floor is done
  m->AddCount();
  w.Advance(0.45f);
  EXPECT_FALSE(broom->_done);
  EXPECT_FALSE(sponge->IsRoutineRunning("IEStartGame"));
  w.Advance(0.1f);
  EXPECT_TRUE(broom->_done);
  EXPECT_FALSE(broom->_activ) << "out of the hand";
  EXPECT_TRUE(sponge->IsRoutineRunning("IEStartGame"));
  w.Release();
  for (int i = 0; i < 4; ++i) m->AddCount();
  m->AddCount();
  w.Advance(0.45f);
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::cleaning));
  w.Advance(0.1f);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::cleaning));
  EXPECT_TRUE(sponge->_done);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
}

// Hidden in mid-sweep (the chore switched off), the broom's swish stops with it.
TEST_F(Cleaning, TheSwishStopsWhenTheBroomIsHidden) {
  ASSERT_TRUE(w.WaitUntil([&] { return broom->_activ; }, 2));
  const vec3 p = Patch(0)->transform()->position() - broom->mh_rays[0]->position() +
                 broom->transform()->position();
  HoldOver(broom, p, 5);
  ASSERT_TRUE(Loop() || !PlayerData::Sound());
  m->gameObject()->SetActive(false);
  EXPECT_FALSE(Loop());
  w.Release();
}

}  // namespace
