// The chores at run time: opening the shoes layout from the resources, and one frame of the
// chore being played (headless: no drawing).
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/bench.h"
#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"
#include "house/level_pool.h"

namespace {

double Median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

// LevelPool::Get on a fresh run: the file read and parsed, the template built, the live copy
// made and woken. Warm: a later opening in the same run, from the cached template.
BENCH_FIGURE(level_load_shoes) {
  std::vector<double> cold, warm;
  for (int i = 0; i < 15; ++i) {
    engine::testing::World w;
    DevLevel::LoadGameScene();
    LevelPool* pool = engine::FindObjectOfType<LevelPool>();
    auto a = std::chrono::steady_clock::now();
    Level* l = pool->Get(E_Level::shoes);
    auto b = std::chrono::steady_clock::now();
    cold.push_back(Ms(a, b));
    for (int k = 0; k < 5; ++k) {
      pool->DoneLevel(E_Level::shoes);
      w.Frames(1);
      a = std::chrono::steady_clock::now();
      l = pool->Get(E_Level::shoes);
      b = std::chrono::steady_clock::now();
      warm.push_back(Ms(a, b));
    }
    (void)l;
  }
  bench::Print("level_load_shoes", Median(cold), "ms");
  bench::Print("level_load_shoes_warm", Median(warm), "ms");
}

// Frames of play: each shoe dragged over the floor, dropped on its slot, flown in; the stars
// and the cabinet's bounce included. The mean frame, and the dearest one.
BENCH_FIGURE(frame_shoes) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
  w.Advance(1.5f);
  std::vector<double> t;
  auto frames = [&](auto&& step, int n) {
    for (int i = 0; i < n; ++i) {
      auto a = std::chrono::steady_clock::now();
      step(i);
      auto b = std::chrono::steady_clock::now();
      t.push_back(Ms(a, b));
    }
  };
  for (auto& ref : m->c_shoesMover) {
    C_ShoesMover* s = ref.get();
    const engine::vec3 from = s->transform()->position();
    const engine::vec3 to = s->c_target->transform()->Find(s->gameObject()->name)->position();
    w.Press(from);
    frames([&](int i) { w.MoveTo(from + (to - from) * (float(i + 1) / 40), 1); }, 40);
    w.Release();
    frames([&](int) { w.Frames(1); }, 30);
  }
  if (m->_count != 0) bench::Print("frame_shoes_unfinished", m->_count, "shoes");
  double sum = 0;
  for (double x : t) sum += x;
  bench::Print("frame_shoes", sum / t.size(), "ms");  // the mean: drops and landings count
  bench::Print("frame_shoes_worst", *std::max_element(t.begin(), t.end()), "ms");
}
