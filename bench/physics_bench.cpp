// Ray casts: 200 box colliders (rotated, scaled, some moving every frame) and 100 rays of
// 10 units per frame, as the chores' probes cast them.
#include <cmath>
#include <vector>

#include "bench/bench.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/testing/world.h"

using namespace engine;

BENCH_FIGURE(raycast_100x200) {
  engine::testing::World w;
  std::vector<Transform*> boxes;
  for (int i = 0; i < 200; ++i) {
    auto* g = GameObject::Create("box");
    g->transform()->SetPosition(
        {Random::Range(-5.f, 5.f), Random::Range(-8.f, 8.f), Random::Range(-2.f, 2.f)});
    g->transform()->SetEulerAngles({0, 0, Random::Range(0.f, 360.f)});
    g->transform()->SetLocalScale({Random::Range(0.5f, 2.f), Random::Range(0.5f, 2.f), 1});
    auto* c = g->AddComponent<BoxCollider>();
    c->size = {Random::Range(0.3f, 2.f), Random::Range(0.3f, 2.f), 0.2f};
    boxes.push_back(g->transform());
  }
  std::vector<vec3> origins;
  for (int i = 0; i < 100; ++i)
    origins.push_back({Random::Range(-5.f, 5.f), Random::Range(-8.f, 8.f), -5});

  int frame = 0;
  volatile int hits = 0;
  auto oneFrame = [&] {
    // A tenth of the boxes move each frame, as dragged and flying items do.
    for (int i = 0; i < 20; ++i) {
      Transform* t = boxes[(frame * 20 + i) % boxes.size()];
      t->SetPosition(t->position() + vec3(std::sin(frame * 0.1f) * 0.01f, 0, 0));
    }
    ++frame;
    RaycastHit hit;
    for (const vec3& o : origins)
      if (Physics::Raycast(o, vec3(0, 0, 1), 10, &hit)) hits = hits + 1;
  };
  for (int i = 0; i < 50; ++i) oneFrame();
  double ms = bench::MedianMs(400, oneFrame);
  bench::Print("raycast_100x200", ms * 1000.0, "us/frame");
}
