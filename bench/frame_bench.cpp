// frame_headless: one headless frame of a busy scene: 2,000 sprite objects, 500 running
// tweens, 200 routines, 200 colliders and 100 ray casts per frame (cast from an Update, as the
// chores' probes are).
#include <cmath>
#include <string>

#include "bench/bench.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
class Prober : public Behaviour {
 public:
  int hits = 0;
  void Update() override {
    for (int i = 0; i < 100; ++i) {
      // Integer division makes a grid of ten columns and ten rows: i = 37 gives x = 2 and y = -8 +
      // 3 * 1.6 = -3.2. Starting at z = -5 with length 10, each ray passes right through the -1 to
      // 1 depth where the colliders lie.
      vec3 o(-5 + (i % 10), -8 + (i / 10) * 1.6f, -5);
      RaycastHit h;
      hits += Physics::Raycast(o, {0, 0, 1}, 10, &h);
    }
  }
};

class Walker : public Behaviour {
 public:
  // Never finishes, so every walker still costs one resume per frame however long the run lasts.
  // It overwrites the random starting position with a point on a unit circle.
  Routine Walk() {
    float t = 0;
    while (true) {
      t += Time::deltaTime;
      transform()->SetLocalPosition({std::sin(t), std::cos(t), 0});
      co_await NextFrame{};
    }
  }
  void Start() override { StartRoutine("IEWalk", Walk()); }
};
}  // namespace

BENCH_FIGURE(frame_headless) {
  engine::testing::World w;
  for (int i = 0; i < 2000; ++i) {
    auto* g = GameObject::Create("sprite " + std::to_string(i));
    g->transform()->SetPosition(
        {Random::Range(-5.f, 5.f), Random::Range(-9.f, 9.f), Random::Range(-1.f, 1.f)});
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sortingOrder = i % 7;
    // Endless loops keep these tweens alive through all the measured frames; durations run from
    // 0.4 to 0.8 s.
    if (i < 500)
      DOScale(g->transform(), vec3(1.1f), 0.4f + (i % 5) * 0.1f).SetLoops(-1, LoopType::Yoyo);
    if (i < 200) g->AddComponent<Walker>();
    // This index range has neither tween nor walker, so the colliders stay put.
    if (i >= 1000 && i < 1200) {
      auto* c = g->AddComponent<BoxCollider>();
      c->size = {Random::Range(0.3f, 1.5f), Random::Range(0.3f, 1.5f), 0.2f};
    }
  }
  GameObject::Create("probe")->AddComponent<Prober>();
  // Untimed frames first, so that start-up work stays out of the median.
  w.Frames(10);
  double ms = bench::MedianMs(300, [&] { w.Frames(1); });
  bench::Print("frame_headless", ms, "ms");
}
