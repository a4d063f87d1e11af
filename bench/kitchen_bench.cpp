// The kitchen and window chores at run time: opening a layout from the resources, and frames
// of the chore being played with a finger moving (headless: no drawing).
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "chores/kitchen_room_cabinet/c_fridge_mananger.h"
#include "chores/kitchen_room_cabinet/c_stove_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_kithen_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_kithen_tools.h"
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

// One frame's work, timed.
template <class F>
double Timed(F&& step) {
  const auto a = Clock::now();
  step();
  return Ms(a, Clock::now());
}

}  // namespace

// The mean frame and the dearest one of a run of timed frames.
static void PrintFrames(const char* name, const std::vector<double>& t) {
  double sum = 0;
  for (double x : t) sum += x;
  bench::Print(name, sum / t.size(), "ms");
  bench::Print(std::string(name) + "_worst", *std::max_element(t.begin(), t.end()), "ms");
}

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
  auto frame = [&t](auto&& step) { t.push_back(Timed(step)); };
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
  PrintFrames("frame_window", t);
}

BENCH_FIGURE(level_load_tableKithen) {
  bench::Print("level_load_tableKithen", ColdLoad(E_Level::tableKithen), "ms");
}

// Each piece carried onto the salver and flown in, then the rag over the four stains.
BENCH_FIGURE(frame_tableKithen) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_TableKithenMananger*>(DevLevel::Start("tableKithen"));
  w.Advance(1.2f);
  std::vector<double> t;
  auto frame = [&t](auto&& step) { t.push_back(Timed(step)); };
  for (auto& d : m->c_dishes) {
    const engine::vec3 from = d->transform()->position();
    const engine::vec3 to = d->c_target->transform()->Find(d->_name)->position();
    w.Press(from);
    for (int i = 1; i <= 30; ++i) frame([&] { w.MoveTo(from + (to - from) * (i / 30.0f), 1); });
    w.Release();
    for (int i = 0; i < 20; ++i) frame([&] { w.Frames(1); });
  }
  C_RegKithen* rag = m->c_regKithen.get();
  w.WaitUntil([&] { return rag->_activ; }, 3);
  w.Press(rag->transform()->position());
  for (auto& s : m->c_mud) {
    const engine::vec3 at = s->transform()->position();
    for (int i = 0; i < 40 && s->gameObject()->activeSelf(); ++i)
      frame([&] { w.MoveTo(at + engine::vec3(i % 2 ? 0.3f : -0.3f, 0, 0), 1); });
  }
  w.Release();
  if (m->_count != -4) bench::Print("frame_tableKithen_unfinished", m->_count, "steps");
  PrintFrames("frame_tableKithen", t);
}

BENCH_FIGURE(level_load_fridge) {
  bench::Print("level_load_fridge", ColdLoad(E_Level::fridge), "ms");
}

// Each product carried from its slot onto its shelf, flown in, and the refill's slides.
BENCH_FIGURE(frame_fridge) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_FridgeMananger*>(DevLevel::Start("fridge"));
  w.Advance(0.6f);
  std::vector<double> t;
  auto frame = [&t](auto&& step) { t.push_back(Timed(step)); };
  for (int guard = 0; guard < 20 && m->_count > 0; ++guard) {
    C_ProductMove* p = m->l_usedProduct.empty() ? nullptr : m->l_usedProduct[0].get();
    if (!p) break;
    w.WaitUntil([&] { return p->_activ; }, 1);
    const engine::vec3 from = p->transform()->position();
    const engine::vec3 to = p->c_target->transform()->Find(p->targetName)->position();
    w.Press(from);
    for (int i = 1; i <= 30; ++i) frame([&] { w.MoveTo(from + (to - from) * (i / 30.0f), 1); });
    w.Release();
    for (int i = 0; i < 20; ++i) frame([&] { w.Frames(1); });
  }
  if (m->_count != 0) bench::Print("frame_fridge_unfinished", m->_count, "products");
  PrintFrames("frame_fridge", t);
}

BENCH_FIGURE(level_load_stove) { bench::Print("level_load_stove", ColdLoad(E_Level::stove), "ms"); }

// The ten things and then the two pots carried onto their places and flown in.
BENCH_FIGURE(frame_stove) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_StoveMananger*>(DevLevel::Start("stove"));
  w.Advance(1.3f);
  std::vector<double> t;
  auto frame = [&t](auto&& step) { t.push_back(Timed(step)); };
  auto carry = [&](C_Dishes_2* d) {
    w.WaitUntil([&] { return d->_activ; }, 3);
    const engine::vec3 from = d->transform()->position();
    const engine::vec3 to = d->c_target->transform()->Find(d->targetName)->position();
    w.Press(from);
    for (int i = 1; i <= 30; ++i) frame([&] { w.MoveTo(from + (to - from) * (i / 30.0f), 1); });
    w.Release();
    for (int i = 0; i < 15; ++i) frame([&] { w.Frames(1); });
  };
  for (auto& d : m->c_dishes) carry(d.get());
  for (auto& d : m->c_dishesPots) carry(d.get());
  if (m->_count != -2) bench::Print("frame_stove_unfinished", m->_count, "steps");
  PrintFrames("frame_stove", t);
}
