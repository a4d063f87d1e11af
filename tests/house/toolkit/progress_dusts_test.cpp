// The progress bar fills by fraction of the size the layout gave it; the puff pool plays its
// systems in turn, at most once per interval of real time.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "house/toolkit/dusts.h"
#include "house/toolkit/process_bar.h"

using namespace engine;
using engine::testing::World;

namespace {

// Builds a bar whose fill sprite already has its full size when the bar wakes, since that size
// becomes firstSize, the whole that fractions are taken of. The sprite is sliced so that its size
// field decides how large it is drawn. The vertical flag picks y as the axis to fill, otherwise x.
ProcessBar* MakeBar(bool vertical, vec2 full, float sizeInput) {
  GameObject* g = GameObject::Create("Bar");
  g->SetActive(false);  // the fields first, as a layout sets them
  GameObject* f = GameObject::Create("Fill", g->transform());
  auto* sp = f->AddComponent<SpriteRenderer>();
  sp->drawMode = SpriteDrawMode::Sliced;
  sp->size = full;
  auto* bar = g->AddComponent<ProcessBar>();
  bar->fillSp = sp;
  bar->vertical = vertical;
  bar->sizeInput = sizeInput;
  g->SetActive(true);
  return bar;
}

struct FillCase {
  float from;  // size before
  float to;    // Fill's fraction
  float size;  // size after
};
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << "from " << c.from << " fill " << c.to << " to " << c.size;
}

class BarFill : public ::testing::TestWithParam<FillCase> {};

// Full size 4, smallest fill 0.4.
TEST_P(BarFill, SetsTheShareOfTheFullSize) {
  World w;
  ProcessBar* bar = MakeBar(false, {4, 0.5f}, 0.4f);
  EXPECT_FLOAT_EQ(bar->firstSize, 4);
  // SetSize takes a length and Fill a fraction, so a case starting at 1 begins a quarter full.
  bar->SetSize(GetParam().from);
  bar->Fill(GetParam().to, false);
  EXPECT_FLOAT_EQ(bar->fillSp->size.x, GetParam().size);
  // The other axis must keep the thickness it was given.
  EXPECT_FLOAT_EQ(bar->fillSp->size.y, 0.5f);
}

// The fraction is turned into a length before the test against sizeInput: 0.1 of 4 is 0.4, not
// above the limit, while 0.1001 gives 0.4004 and passes. A refused fill leaves the bar as it was,
// which is why the last case stays at 1 and doesn't empty.
INSTANTIATE_TEST_SUITE_P(Fractions, BarFill,
                         ::testing::Values(FillCase{0, 1.5f, 4},  // clamped to the whole
                                           FillCase{0, 0.1f, 0},  // exactly sizeInput: nothing
                                           FillCase{0, 0.1001f, 0.4004f},  // just above: fills
                                           FillCase{4, 0.5f, 2},  // a smaller share shrinks it
                                           FillCase{1, 0, 1}));   // 0 is below sizeInput

TEST(Bar, AnimatedFillsTweenAndCompleteTheOneUnderWay) {
  World w;
  ProcessBar* bar = MakeBar(true, {0.5f, 3}, 0);
  bar->SetSize(0);
  EXPECT_FLOAT_EQ(bar->fillSp->size.y, 0);
  EXPECT_FLOAT_EQ(bar->fillSp->size.x, 0.5f);
  bar->Fill(0.5f, true);
  // A few frames catch the tween between its ends, 0 and half of 3.
  w.Frames(4);
  const float mid = bar->fillSp->size.y;
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 1.5f);
  bar->Fill(1, true);  // the first jumps to its end, the second starts from there
  EXPECT_FLOAT_EQ(bar->fillSp->size.y, 1.5f);
  w.Advance(0.16f);
  EXPECT_FLOAT_EQ(bar->fillSp->size.y, 3);
}

// A puff pool with n emitters, also kept in ps in the same order so that tests can address them by
// turn. Each has its own z of -1.5, different from the z the tests ask for, so the result shows
// which of the two was used.
struct Pool {
  Dusts* d;
  std::vector<ParticleSystem*> ps;
  explicit Pool(int n) {
    GameObject* g = GameObject::Create("Dusts");
    g->SetActive(false);
    d = g->AddComponent<Dusts>();
    for (int i = 0; i < n; ++i) {
      GameObject* c = GameObject::Create("Puff" + std::to_string(i), g->transform());
      c->transform()->SetPosition({0, 0, -1.5f});
      auto* p = c->AddComponent<ParticleSystem>();
      // Neither looping nor self-starting, so a playing puff proves that Show started it. Each is
      // over about 0.3 s after its start.
      p->loop = false;
      p->playOnAwake = false;
      p->duration = 0.1f;
      p->startLifetime = 0.2f;
      ps.push_back(p);
      d->particles.push_back(p);
    }
    // Woken last, when the list is complete; the pool then hides its puffs until their turn.
    g->SetActive(true);
  }
};

TEST(Puffs, PlayInTurnAtMostOncePerInterval) {
  World w;
  Pool pool(2);
  EXPECT_FALSE(pool.ps[0]->gameObject()->activeSelf());
  pool.d->Show({1, 2, 3}, true, 0.2f);
  EXPECT_TRUE(pool.ps[0]->isPlaying());
  EXPECT_EQ(pool.ps[0]->transform()->position(), vec3(1, 2, -1.5f)) << "keeps its own z";
  w.Advance(0.1f);
  // Only 0.1 s of the 0.2 s has passed. The refused call doesn't use up a turn: the next accepted
  // one still gets the second puff.
  pool.d->Show({2, 2, 3}, false, 0.2f);
  EXPECT_FALSE(pool.ps[1]->gameObject()->activeSelf()) << "within the interval: refused";
  w.Advance(0.12f);
  // False takes the caller's z, so this puff goes to 3 and, as the last check shows, stays at that
  // depth when it is next told to keep its own.
  pool.d->Show({2, 2, 3}, false, 0.2f);
  EXPECT_EQ(pool.ps[1]->transform()->position(), vec3(2, 2, 3));
  w.Advance(0.5f);
  pool.d->Show({3, 3, 3}, true, 0);
  EXPECT_EQ(pool.ps[0]->transform()->position(), vec3(3, 3, -1.5f)) << "wrapped to the first";
  pool.d->Show({4, 4, 3}, true, 0);  // 0: every call is accepted
  EXPECT_EQ(pool.ps[1]->transform()->position(), vec3(4, 4, 3)) << "the z it was left at";
}

TEST(Puffs, APuffHandedToAParentTravelsWithItAndComesBackForReuse) {
  World w;
  Pool pool(1);
  GameObject* sponge = GameObject::Create("Sponge");
  GameObject* at = GameObject::Create("At");
  at->transform()->SetPosition({1, -1, 0});
  // This form returns the puff's transform, or null when the interval refuses the call, so callers
  // have to check it.
  Transform* t = pool.d->Show(at->transform(), 0.3f, sponge->transform());
  ASSERT_EQ(t, pool.ps[0]->transform());
  EXPECT_EQ(t->parent(), pool.d->transform());
  EXPECT_EQ(t->position(), vec3(1, -1, -1.5f));
  EXPECT_EQ(pool.d->Show(at->transform(), 0.3f, sponge->transform()), nullptr) << "refused";
  // The puff starts under the pool and changes to the sponge only a little later, so the new
  // parent can't be expected right after the call.
  w.Advance(0.1f);
  EXPECT_EQ(t->parent(), sponge->transform());
  w.Advance(0.3f);
  // The only puff is still under the sponge when its turn comes round, so it has to be fetched
  // back before it is placed again.
  pool.d->Show(at->transform(), 0.3f, sponge->transform());
  EXPECT_EQ(t->parent(), pool.d->transform()) << "taken back under the pool first";
}

}  // namespace
