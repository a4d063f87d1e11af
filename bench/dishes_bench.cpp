// The dishes chore at run time: opening its layout from the resources, and frames of the sink
// being worked with a finger moving (headless: no drawing).
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "chores/kitchen_room_cabinet/c_dishes_mananger.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"
#include "house/level_pool.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

BENCH_FIGURE(level_load_dishes) {
  std::vector<double> t;
  for (int i = 0; i < 15; ++i) {
    engine::testing::World w;
    DevLevel::LoadGameScene();
    LevelPool* pool = engine::FindObjectOfType<LevelPool>();
    const auto a = Clock::now();
    pool->Get(E_Level::dishes);
    t.push_back(Ms(a, Clock::now()));
  }
  std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
  bench::Print("level_load_dishes", t[t.size() / 2], "ms");
}

// Each dish scrubbed to its 20 bubbles, rinsed (bubbles fading, water frames, splash) and
// handed to the arm: the frames of the whole sink half.
BENCH_FIGURE(frame_dishes) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_DishesMananger*>(DevLevel::Start("dishes"));
  C_WispMover* s = m->c_wispMover.get();
  std::vector<double> t;
  auto frame = [&t](auto&& step) {
    const auto a = Clock::now();
    step();
    t.push_back(Ms(a, Clock::now()));
  };
  for (int n = 0; n < C_DishesMananger::kDishes; ++n) {
    w.WaitUntil([&] { return s->_activ; }, 3);
    C_Dishes_0* d = m->l_dishes_0[size_t(m->_idDishes_0)].get();
    const engine::vec3 c = d->transform()->position();
    w.Press(s->transform()->position());
    for (int i = 0; i < 30; ++i)
      frame([&] { w.MoveTo(c + engine::vec3(i % 2 ? 0.6f : -0.6f, 0, 0), 1); });
    w.Release();
    w.WaitUntil([&] { return m->c_krane->_activ; }, 1);
    w.Tap(m->c_krane->transform()->position());
    for (int i = 0; i < 900 && !(d->_clear && m->armT() >= 1); ++i) frame([&] { w.Frames(1); });
    w.Press(d->transform()->position());
    const engine::vec3 from = d->transform()->position(), to = m->mh_arm->position();
    for (int i = 1; i <= 10; ++i) frame([&] { w.MoveTo(from + (to - from) * (i / 10.0f), 1); });
    w.Release();
  }
  if (m->_countDishes_0 != 0) bench::Print("frame_dishes_unfinished", m->_countDishes_0, "dishes");
  double sum = 0;
  for (double x : t) sum += x;
  bench::Print("frame_dishes", sum / t.size(), "ms");
  bench::Print("frame_dishes_worst", *std::max_element(t.begin(), t.end()), "ms");
}
