// The rooftop vacuum and the pillow chore's rules on the pillow layout: the vacuum's slide-in,
// its one step a frame on the spot under its earliest probe point, its loop on release and when
// it is switched off under the finger; a pillow's spots (ready 0.1 s after it is called, their
// boxes half again their pictures, back on the pillow wherever the row has carried it); the row
// centring each pillow in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/pillow_wash.h"
#include "chores/bedroom_loft_rooftop/tum_vacuum.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/world.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/toolkit/mud.h"
#include "tests/e2e/tum_vacuum_play.h"

using namespace engine;
using engine::testing::World;
using tum_vacuum_play::FingerFor;

namespace {

std::vector<Mud*> Spots(C_TumPillowObject* p) {
  return tum_vacuum_play::SpotsUnder(p->mudsTf.get());
}

// Its spots report to it: the pillow has been readied.
bool Ready(C_TumPillowObject* p) {
  return p->mudCnt > 0 && tum_vacuum_play::AllReportTo(p->mudsTf.get(), p);
}

class Pillows : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_TumWashPillowManager*>(DevLevel::Start("TumWashPillow"));
    ASSERT_NE(m, nullptr);
    v = m->vacuum.get();
    first = m->allPillow[0].get();
  }
  std::string Loop() const {
    auto& voice = C_SaundMananger::mc_this->mh_LevelsSaundLong_0;
    return voice->isPlaying() ? voice->clip->name : "";
  }
  void WaitReady(C_TumPillowObject* p) {
    ASSERT_TRUE(
        w.WaitUntil([&] { return v->_activ && Ready(p) && !m->IsRoutineRunning("IEMove"); }, 3));
  }
  World w;
  C_TumWashPillowManager* m = nullptr;
  C_Tum_Vacuum* v = nullptr;
  C_TumPillowObject* first = nullptr;
};

// Touches during the slide-in (1/1.2 s) do nothing; from its end the vacuum takes them.
TEST_F(Pillows, TheVacuumSlidesInThenTakesTouches) {
  w.Frames(1);
  EXPECT_FALSE(v->_activ);
  w.Advance(0.75f);
  EXPECT_FALSE(v->_activ);
  w.Press(v->transform()->position());
  w.Frames(2);
  EXPECT_FALSE(v->isDown);
  w.Release();
  w.Advance(0.15f);
  EXPECT_TRUE(v->_activ);
  EXPECT_NEAR(v->transform()->localPosition().x, v->ac_startGame.Evaluate(1), 0.01f);
}

// A fresh spot goes after 27 drag frames over it, one step a frame, the finger held still.
TEST_F(Pillows, AHeldVacuumWearsASpotOneStepAFrame) {
  WaitReady(first);
  Mud* s = Spots(first)[0];
  w.Press(v->transform()->position());
  w.MoveTo(FingerFor(v, s->transform()->position()), 1);  // the first step over it
  const int before = first->mudCnt;
  for (int frame = 2; frame <= 26; ++frame) w.Frames(1);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  EXPECT_EQ(Loop(), "Saund/Bedroom/Floor/Vacuum");
  w.Frames(1);
  EXPECT_FALSE(s->gameObject()->activeSelf());
  EXPECT_EQ(first->mudCnt, before - 1);
  w.Release();
  EXPECT_EQ(Loop(), "");
  EXPECT_EQ(v->mh_spriteRenderer->sprite, nullptr);
  ASSERT_TRUE(w.WaitUntil([&] { return v->_activ; }, 1));  // home again, usable
  EXPECT_NEAR(v->transform()->localPosition().x, v->ac_returnX.Evaluate(1), 0.01f);
}

// Two spots under two probe points: only the one under the earlier point of mh_rays wears.
TEST_F(Pillows, OnlyTheEarliestProbePointsSpotWears) {
  WaitReady(first);
  auto spots = Spots(first);
  ASSERT_GE(v->mh_rays.size(), 2u);
  const vec3 gap = v->mh_rays[1]->position() - v->mh_rays[0]->position();
  // The second spot put under the second probe point while the first is under the first.
  spots[1]->transform()->SetPosition(spots[0]->transform()->position() + vec3(gap.x, gap.y, 0));
  w.Press(v->transform()->position());
  w.MoveTo(FingerFor(v, spots[0]->transform()->position()), 1);
  w.Frames(9);
  EXPECT_NEAR(spots[0]->spriteRenderer->color.a, 1 - 10 * Mud::kScrub, 1e-4f);
  EXPECT_FLOAT_EQ(spots[1]->spriteRenderer->color.a, 1);
  w.Release();
}

// Issue fault: the vacuum switched off while a finger holds it (its object goes off with the
// second step's scenery) stops its loop and effect; it gets no release then.
TEST_F(Pillows, SwitchedOffUnderTheFingerTheLoopStops) {
  WaitReady(first);
  w.Press(v->transform()->position());
  w.MoveTo(FingerFor(v, Spots(first)[0]->transform()->position()), 3);
  ASSERT_EQ(Loop(), "Saund/Bedroom/Floor/Vacuum");
  ASSERT_TRUE(v->vaccumPs->isPlaying());
  v->gameObject()->SetActive(false);
  EXPECT_EQ(Loop(), "");
  EXPECT_FALSE(v->isDown);
  EXPECT_FALSE(v->vaccumPs->gameObject()->activeSelf());
  w.Frames(3);
  w.Release();
  EXPECT_EQ(Loop(), "");
}

// A pillow's spots count only once readied, 0.1 s after the pillow is called, each with a box
// half again its picture and 0.2 deep.
TEST_F(Pillows, SpotsAreReadiedATenthOfASecondAfterTheCall) {
  WaitReady(first);
  C_TumPillowObject* second = m->allPillow[1].get();
  second->ActivateMud();
  w.Advance(0.05f);
  EXPECT_FALSE(Ready(second));
  w.Advance(0.06f);
  ASSERT_TRUE(Ready(second));
  EXPECT_EQ(second->mudCnt, int(Spots(second).size()));
  for (Mud* s : Spots(second)) {
    const vec2 pic = s->spriteRenderer->sprite->size;
    const vec3 box = s->GetComponent<BoxCollider>()->size;
    EXPECT_FLOAT_EQ(box.x, 1.5f * pic.x);
    EXPECT_FLOAT_EQ(box.y, 1.5f * pic.y);
    EXPECT_FLOAT_EQ(box.z, 0.2f);
  }
}

// The row centres each pillow in turn (its x minus the slot's), and each pillow's spots are
// reset on that pillow, not where they were when the layout was made (issue fault: a reset to
// a world position while the row moves left them off the pillow).
TEST_F(Pillows, TheRowCentresEachPillowWithItsSpotsOnIt) {
  for (size_t i = 0; i < m->allPillow.size(); ++i) {
    C_TumPillowObject* p = m->allPillow[i].get();
    WaitReady(p);
    const float slotX = p->transform()->parent()->localPosition().x;
    EXPECT_FLOAT_EQ(m->_pos, -slotX) << i;
    EXPECT_NEAR(m->pillowtarget->transform()->localPosition().x, -slotX, 1e-3f) << i;
    for (Mud* s : Spots(p))
      EXPECT_LT(std::abs(s->transform()->position().x - p->transform()->position().x), 1.3f) << i;
    ASSERT_TRUE(tum_vacuum_play::SuckAway(w, v, Spots(p)));
    ASSERT_TRUE(w.WaitUntil([&] { return m->counPillow == int(i) + 1; }, 1.5f)) << i;
    EXPECT_FLOAT_EQ(p->spriteRendererComplete->color.a, 1);
    EXPECT_FLOAT_EQ(p->spriteRendererOld->color.a, 0);
  }
  EXPECT_TRUE(m->steps().Is("place"));
}

// A vacuum still held when the next pillow is called works on; the release sends it home.
TEST_F(Pillows, HeldWhenTheNextPillowComesItWorksOn) {
  WaitReady(first);
  ASSERT_TRUE(tum_vacuum_play::SuckAway(w, v, Spots(first), /*keepDown=*/true));
  ASSERT_TRUE(w.WaitUntil([&] { return m->counPillow == 1; }, 1.5f));
  w.Frames(2);
  EXPECT_TRUE(v->_activ);
  EXPECT_TRUE(v->isDown);
  EXPECT_FALSE(v->IsRoutineRunning("IEReturn"));
  w.Release();
  EXPECT_TRUE(v->IsRoutineRunning("IEReturn"));
}

// The air view: its flip-book shows only while a finger drags on it, at 8 frames a second.
TEST_F(Pillows, TheAirViewShowsWhileTouched) {
  GameObject* g = GameObject::Create("Air");
  g->transform()->SetPosition({0, 3.5f, -4});
  g->AddComponent<BoxCollider>()->size = vec3(1, 1, 0.2f);
  auto* r = g->AddComponent<SpriteRenderer>();
  r->enabled = false;
  auto* air = g->AddComponent<C_Tum_AirView>();
  air->mh_spriteRenderer = r;
  for (const char* f : {"emoji:💨", "emoji:🌀", "emoji:☁️"})
    air->ms_sprite.push_back(Resources::Load<Sprite>(f));
  w.Press(g->transform()->position());
  EXPECT_TRUE(r->enabled);
  w.Frames(8);  // a sixtieth of a second each: the clock at 8 × 8 / 60 ≈ 1.07
  EXPECT_EQ(r->sprite, air->ms_sprite[1]);
  w.Frames(15);  // past the third frame: round again
  EXPECT_EQ(r->sprite, air->ms_sprite[0]);
  w.Release();
  EXPECT_FALSE(r->enabled);
}

}  // namespace
