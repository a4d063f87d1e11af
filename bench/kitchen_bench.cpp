// The kitchen and window chores at run time: opening a layout from the resources, and frames
// of the chore being played with a finger moving (headless: no drawing).
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/bench.h"
#include "chores/kitchen_room_cabinet/c_window_mananger.h"
#include "chores/kitchen_room_cabinet/c_window_tools.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"
#include "house/level_pool.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// A fresh run's LevelPool::Get of the level: file, template, live copy woken. The median.
double ColdLoad(E_Level level) {
  std::vector<double> t;
  for (int i = 0; i < 15; ++i) {
    engine::testing::World w;
    DevLevel::LoadGameScene();
    LevelPool* pool = engine::FindObjectOfType<LevelPool>();
    const auto a = Clock::now();
    pool->Get(level);
    t.push_back(Ms(a, Clock::now()));
  }
  std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
  return t[t.size() / 2];
}

}  // namespace

BENCH_FIGURE(level_load_window) {
  bench::Print("level_load_window", ColdLoad(E_Level::window), "ms");
}

// The sponge swiped over the spots until its 25 bubbles stand, then the rag wiping them all:
// the mean frame and the dearest one.
BENCH_FIGURE(frame_window) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_WindowMananger*>(DevLevel::Start("window"));
  C_WashingWindow* sponge = m->c_washingWindow.get();
  C_RegWindow* rag = m->c_regWindow.get();
  w.Advance(1.2f);
  std::vector<double> t;
  auto frame = [&](auto&& step) {
    const auto a = Clock::now();
    step();
    t.push_back(Ms(a, Clock::now()));
  };
  const engine::vec3 off = sponge->mh_ray->position() - sponge->transform()->position();
  w.Press(sponge->transform()->position());
  for (int i = 0; i < 400 && sponge->_count < 25; ++i) {
    const engine::vec3 spot = m->mh_mud[(i / 16) % 4]->transform()->position() - off;
    frame([&] { w.MoveTo(spot + engine::vec3(i % 2 ? 0.55f : -0.55f, 0, 0), 1); });
    for (int k = 0; k < 13; ++k) frame([&] { w.Frames(1); });
  }
  w.Release();
  w.WaitUntil([&] { return rag->_activ; }, 4);
  w.Press(rag->transform()->position());
  for (int i = 0; i < 2000 && m->_count > 0; ++i) {
    engine::vec3 at{0};
    for (auto& b : sponge->c_buble)
      if (!b->IsClean()) {
        at = b->transform()->position();
        break;
      }
    frame([&] { w.MoveTo(at + engine::vec3(i % 2 ? 0.3f : -0.3f, 0, 0), 1); });
  }
  w.Release();
  if (m->_count != 0 || sponge->_count != 25)
    bench::Print("frame_window_unfinished", m->_count, "bubbles");
  double sum = 0;
  for (double x : t) sum += x;
  bench::Print("frame_window", sum / t.size(), "ms");
  bench::Print("frame_window_worst", *std::max_element(t.begin(), t.end()), "ms");
}
