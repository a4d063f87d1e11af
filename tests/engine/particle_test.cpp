// Particle systems: when a system plays, emits and stops (one-shots stop after their duration
// plus their longest lifetime), bursts and rates, motion in local and world space, the live
// particles read and written back, the object's activation, layouts and the seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {

// Puts a new ParticleSystem on a new object and hands it back stopped and empty, so a test can set
// its fields before any particle exists. The tests then start it with Play or Emit, step their
// World by frames or seconds, and read the counts, flags and live particles. Stop passes false, so
// the call is confined to the new system itself. Each caller builds its World first, since the
// system is created in it and stepped by it.
ParticleSystem* MakeSystem(const std::string& name = "Fx", Transform* parent = nullptr) {
  GameObject* g = GameObject::Create(name, parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // playOnAwake started it
  return ps;
}

// Frames until the system stops (at most limit seconds); the simulated time it took.
float SecondsUntilStopped(engine::testing::World& w, ParticleSystem* ps, float limit) {
  float t = 0;
  // The state is tested before each step, so a system that has already stopped gives 0. The limit
  // turns a system that never stops into a failed expectation instead of an endless loop.
  while (ps->isPlaying() && t < limit) {
    w.Frames(1);
    t += w.step();
  }
  return t;
}

TEST(Particles, OneShotStopsAfterItsDurationPlusItsLongestLifetime) {
  // Each row sets one way of emitting and the time the system should stop. The burst at the end
  // sits exactly on the duration: if it did not fire, the system would stop near 1.0 s instead of
  // 1 + 0.4 = 1.4 s. The random row emits 1000 a second so that some late particle draws a
  // lifetime close to the 0.8 s maximum; 0.1 s of slack covers the rest.
  struct Case {
    const char* what;
    float duration, rate;
    std::vector<ParticleBurst> bursts;
    MinMaxValue lifetime;
    float stopsAt;  // duration + the lifetime of the last particle out
    float early;    // how much sooner random lifetimes may let it stop
  } cases[] = {
      {"steady stream", 1, 20, {}, MinMaxValue(0.5f), 1.5f, 0},
      {"burst at the start", 2, 0, {{0, 5}}, MinMaxValue(0.5f), 2.0f, 0},  // emits for 2 s
      {"burst at the end", 1, 0, {{1, 3}}, MinMaxValue(0.4f), 1.4f, 0},
      {"random lifetimes", 1, 1000, {}, MinMaxValue(0.2f, 0.8f), 1.8f, 0.1f},
  };
  for (const Case& c : cases) {
    // A World for each row, so no system or clock time carries over from the row before.
    engine::testing::World w;
    ParticleSystem* ps = MakeSystem();
    ps->loop = false;
    ps->duration = c.duration;
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->startLifetime = c.lifetime;
    ps->Play();
    w.Frames(1);
    EXPECT_TRUE(ps->isPlaying()) << c.what;
    EXPECT_TRUE(ps->isEmitting()) << c.what;
    // The frame already run above counts too, so its step is added to the measured time.
    float t = w.step() + SecondsUntilStopped(w, ps, 10);
    // Time is counted in whole frames and emission may fall anywhere within one, hence the slack
    // of two and a half steps, about 0.04 s at 60 frames a second.
    EXPECT_GE(t, c.stopsAt - c.early - 2.5f * w.step()) << c.what;
    EXPECT_LE(t, c.stopsAt + 2.5f * w.step()) << c.what;
    EXPECT_TRUE(ps->isStopped()) << c.what;
    EXPECT_EQ(ps->particleCount(), 0) << c.what;
  }
}

TEST(Particles, StopLetsParticlesFinishAndPlayDoesNotRestartARunningSystem) {
  engine::testing::World w;
  ParticleSystem* ps = MakeSystem();
  ps->loop = true;
  ps->duration = 1;
  ps->rateOverTime = 10;
  ps->startLifetime = 0.5f;
  ps->Play();
  // Three seconds are three full cycles of the 1 s duration, enough to show that looping carries
  // emission past the end of a cycle.
  w.Advance(3);
  EXPECT_TRUE(ps->isEmitting());  // looping: never ends by itself
  // If Play restarted a running system, its time would jump back to 0.
  const float before = ps->time();
  ps->Play();
  EXPECT_EQ(ps->time(), before);

  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // its particles still fly
  EXPECT_GT(ps->particleCount(), 0);
  // Slightly longer than the 0.5 s lifetime, so even a particle born in the last frame before Stop
  // has ended.
  w.Advance(0.55f);
  EXPECT_TRUE(ps->isStopped());

  ps->Play();  // a stopped system starts from the beginning
  EXPECT_EQ(ps->time(), 0);
  w.Advance(0.5f);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  w.Advance(0.5f);
  // Unlike the clearing stop above, Clear leaves the system emitting.
  ps->Clear();  // particles gone, emission goes on
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isEmitting());
}

TEST(Particles, BurstsFireOncePerCycleAndTheRateIsExact) {
  engine::testing::World w;
  ParticleSystem* ps = MakeSystem();
  ps->loop = true;
  ps->duration = 1;
  ps->rateOverTime = 0;
  // Nothing dies during the test, so the live count equals the number emitted so far.
  ps->startLifetime = 100;
  ps->bursts = {{0, 5}, {0.5f, 3}};
  ps->Play();
  w.Frames(6);  // 0.1 s
  EXPECT_EQ(ps->particleCount(), 5);
  // 36 frames in all make 0.6 s, past the second burst: 5 + 3 = 8.
  w.Frames(30);  // 0.6 s
  EXPECT_EQ(ps->particleCount(), 8);
  w.Frames(30);  // 1.1 s: the next cycle's first burst
  EXPECT_EQ(ps->particleCount(), 13);
  // Uncapped, the bursts of the next two seconds would bring the count to 29. With 13 alive there
  // is room for two more, so part of a burst is dropped and the count rests at 15.
  ps->maxParticles = 15;
  w.Advance(2);
  EXPECT_EQ(ps->particleCount(), 15);

  ParticleSystem* stream = MakeSystem("Stream");
  stream->loop = false;
  stream->duration = 2;
  stream->rateOverTime = 30;
  stream->startLifetime = 100;
  stream->Play();
  w.Advance(1);
  // One particle either way is allowed, because summed frame steps may land just before or after
  // the emission due at 1 s.
  EXPECT_NEAR(stream->particleCount(), 30, 1);
  w.Advance(2);
  // Over a whole duration the count must be exact: 30 a second for 2 s gives 60, and the extra
  // second adds none.
  EXPECT_EQ(stream->particleCount(), 60);
  EXPECT_FALSE(stream->isEmitting());
  stream->Emit(4);  // by hand, even after emission ended
  EXPECT_EQ(stream->particleCount(), 64);
}

TEST(Particles, ParticlesMoveBySpeedAndGravityInTheirSpace) {
  engine::testing::World w;
  ParticleSystem* local = MakeSystem("Local");
  ParticleSystem* world = MakeSystem("World");
  for (ParticleSystem* ps : {local, world}) {
    ps->shape = ParticleShape::Cone;
    // With no radius and no angle the particle starts at the system's own position and rises along
    // y, so its path can be worked out by hand.
    ps->shapeRadius = 0;
    ps->shapeAngle = 0;  // straight up
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->startLifetime = 5;
    ps->rateOverTime = 0;
    ps->transform()->SetPosition(vec3(1, 0, 0));
  }
  // Set before Emit, so the particle is born in world space.
  world->simulationSpace = ParticleSystemSimulationSpace::World;
  local->Emit(1);
  world->Emit(1);
  w.Advance(0.5f);
  // Gives 1 - 1.226 = -0.226. Simple Euler steps at 60 frames a second would be off by about 0.04,
  // far beyond the 1e-3 allowed below, so the motion has to follow the exact parabola.
  const float t = 0.5f, y = 2 * t - 0.5f * 9.81f * t * t;
  for (ParticleSystem* ps : {local, world}) {
    std::vector<vec3> at;
    // ForEachLive reports world positions: both particles are expected at x = 1, whichever space
    // they are simulated in.
    ps->ForEachLive([&](const ParticleDrawItem& d) { at.push_back(d.position); });
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0].x, 1, 1e-4);
    EXPECT_NEAR(at[0].y, y, 1e-3);
  }
  // Moving the system carries local particles along; world ones stay where they are.
  local->transform()->SetPosition(vec3(3, 0, 0));
  world->transform()->SetPosition(vec3(3, 0, 0));
  // Read without stepping a frame, so any change in x comes from moving the transform alone.
  float lx = 0, wx = 0;
  local->ForEachLive([&](const ParticleDrawItem& d) { lx = d.position.x; });
  world->ForEachLive([&](const ParticleDrawItem& d) { wx = d.position.x; });
  EXPECT_NEAR(lx, 3, 1e-4);
  EXPECT_NEAR(wx, 1, 1e-4);

  Time::timeScale = 0;  // scaled time: frozen
  std::vector<Particle> before;
  world->GetParticles(before);
  w.Advance(1);
  std::vector<Particle> after;
  world->GetParticles(after);
  EXPECT_EQ(after[0].position, before[0].position);
  EXPECT_EQ(after[0].remainingLifetime, before[0].remainingLifetime);
}

TEST(Particles, LiveParticlesCanBeReadAndWrittenBack) {
  engine::testing::World w;
  ParticleSystem* ps = MakeSystem();
  ps->startLifetime = 3;
  ps->startSpeed = 0;
  ps->rateOverTime = 0;
  ps->startColor = Color(1, 0, 0, 1);
  ps->colorOverLifetime.alphaKeys = {{1, 0}, {0, 1}};  // fades out
  ps->Emit(3);
  std::vector<Particle> buf(1);  // too small: grown
  // The return value is the live count; the buffer may be larger than that.
  ASSERT_EQ(ps->GetParticles(buf), 3);
  ASSERT_GE(buf.size(), 3u);
  EXPECT_EQ(buf[0].startLifetime, 3);
  EXPECT_EQ(buf[0].remainingLifetime, 3);
  buf[0].position = vec3(5, 6, 0);
  buf[1].remainingLifetime = 0;  // ends at the next step
  buf[2].remainingLifetime = 1.5f;
  ps->SetParticles(buf, 3);
  w.Frames(1);
  ASSERT_EQ(ps->particleCount(), 2);
  // The particle given no lifetime is gone and the order of the others holds, so the former third
  // one is now second.
  EXPECT_EQ(ps->particles()[0].position, vec3(5, 6, 0));
  std::vector<ParticleDrawItem> drawn;
  ps->ForEachLive([&](const ParticleDrawItem& d) { drawn.push_back(d); });
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].position, vec3(5, 6, 0));
  EXPECT_EQ(drawn[0].color.r, 1);
  // Alpha follows the share of life used: after one frame of a 3 s life it is still about 0.99.
  // The other particle has about 1.48 of 3 s left, which gives 0.49.
  EXPECT_GT(drawn[0].color.a, 0.9f);            // just born
  EXPECT_NEAR(drawn[1].color.a, 0.49f, 0.01f);  // half its life gone
}

TEST(Particles, ActivationPlaysAndDeactivationStopsAndClears) {
  engine::testing::World w;
  GameObject* root = GameObject::Create("Stars");
  // Added directly rather than through MakeSystem, because the start made by playOnAwake is what
  // is checked here.
  auto* ps = root->AddComponent<ParticleSystem>();
  GameObject* child = GameObject::Create("Sparks", root->transform());
  auto* sparks = child->AddComponent<ParticleSystem>();
  sparks->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  sparks->playOnAwake = false;
  EXPECT_TRUE(ps->isPlaying());  // playOnAwake
  EXPECT_TRUE(sparks->isStopped());
  w.Advance(0.5f);
  EXPECT_GT(ps->particleCount(), 0);

  root->SetActive(false);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 0);
  // With playOnAwake off, reactivating must not resume the system that deactivation stopped.
  ps->playOnAwake = false;
  root->SetActive(true);
  EXPECT_TRUE(ps->isStopped());

  ps->Play();  // with its children
  EXPECT_TRUE(sparks->isPlaying());
  // False limits the stop to this system, so the child keeps emitting; true further down takes the
  // child along.
  ps->Stop(false);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(sparks->isEmitting());
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(sparks->isStopped());

  int systems = 0;  // the renderer's walk skips inactive objects
  child->SetActive(false);
  // The root is counted although it is stopped: the walk goes by activation, not by play state.
  ParticleSystem::ForEachSystem([&](ParticleSystem&) { ++systems; });
  EXPECT_EQ(systems, 1);
}

TEST(Particles, LayoutsSetEveryFieldAndTheSeedRepeatsARun) {
  const char* text = R"({"format": "tidyhouse-layout", "name": "Puff", "components": [
      {"type": "ParticleSystem", "duration": 0.5, "loop": false, "startLifetime": [0.5, 1],
       "startSpeed": 3, "startSize": [0.1, 0.3], "startColor": [1, 0.9, 0.5, 1],
       "gravityModifier": 0.2, "maxParticles": 50, "simulationSpace": "World",
       "rateOverTime": 0, "bursts": [{"time": 0, "count": 12}], "shape": "Circle",
       "shapeRadius": 0.5, "sortingOrder": 4}]})";
  auto run = [&](uint32_t seed) {
    // Each run has its own World with the given seed, so the random draws begin from the same
    // point whenever the seed is the same.
    engine::testing::WorldOptions o;
    o.seed = seed;
    engine::testing::World w(o);
    GameObject* g = Loader::BuildLayout(Loader::ParseDocument(text, "puff.json", kLayoutFormat),
                                        "puff.json", nullptr);
    Loader::Activate({g});
    auto* ps = g->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->startLifetime, MinMaxValue(0.5f, 1));
    EXPECT_EQ(ps->shape, ParticleShape::Circle);
    EXPECT_EQ(ps->simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps->bursts, (std::vector<ParticleBurst>{{0, 12}}));
    EXPECT_EQ(ps->sortingOrder, 4);
    w.Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    std::vector<Particle> out;
    ps->GetParticles(out);
    for (const Particle& p : out) {
      EXPECT_GE(p.startLifetime, 0.5f);
      EXPECT_LE(p.startLifetime, 1.0f);
      // A particle starts at most 0.5 from the centre and moves at speed 3 for at most one step,
      // so about 0.55 is the limit; the last term absorbs rounding.
      EXPECT_LE(glm::length(vec2(p.position)), 0.5f + 3 * w.step() + 1e-3f);
    }
    return out[0].position;
  };
  vec3 a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  engine::testing::World w;
  // The burst has "amount" where the good layout has "count"; the load must fail instead of
  // ignoring the key.
  const char* bad = R"({"format": "tidyhouse-layout", "name": "Puff", "components": [
      {"type": "ParticleSystem", "bursts": [{"time": 0, "amount": 12}]}]})";
  EXPECT_THROW(
      {
        try {
          Loader::BuildLayout(Loader::ParseDocument(bad, "bad.json", kLayoutFormat), "bad.json",
                              nullptr);
        } catch (const LoadError& e) {
          // The message has to name the failing list element. Rethrowing lets the surrounding
          // EXPECT_THROW see the error as well.
          EXPECT_NE(std::string(e.what()).find("bursts[0]"), std::string::npos) << e.what();
          throw;
        }
      },
      LoadError);
}

}  // namespace
