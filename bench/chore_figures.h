// The two figures every chore prints: opening its layout from the resources (fresh, and warm
// from the pool's template), and frames of it being played (the mean and the dearest one).
#pragma once
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/level_ids.h"
#include "house/dev_level.h"
#include "house/level_pool.h"

namespace bench {

inline double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double Median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t.empty() ? 0 : t[t.size() / 2];
}

// LevelPool::Get on a fresh run: the file read and parsed, the template built, the live copy
// made and woken. Warm: a later opening in the same run, from the cached template.
inline void LevelLoad(E_Level level, const std::string& name) {
  std::vector<double> cold, warm;
  for (int i = 0; i < 15; ++i) {
    engine::testing::World w;
    DevLevel::LoadGameScene();
    LevelPool* pool = engine::FindObjectOfType<LevelPool>();
    auto a = std::chrono::steady_clock::now();
    pool->Get(level);
    auto b = std::chrono::steady_clock::now();
    cold.push_back(Ms(a, b));
    for (int k = 0; k < 5; ++k) {
      pool->DoneLevel(level);
      w.Frames(1);
      a = std::chrono::steady_clock::now();
      pool->Get(level);
      b = std::chrono::steady_clock::now();
      warm.push_back(Ms(a, b));
    }
  }
  Print("level_load_" + name, Median(cold), "ms");
  Print("level_load_" + name + "_warm", Median(warm), "ms");
}

// Times single steps of play (a frame each, usually).
class FrameTimes {
 public:
  template <class F>
  void Time(int n, F&& step) {
    for (int i = 0; i < n; ++i) {
      auto a = std::chrono::steady_clock::now();
      step(i);
      auto b = std::chrono::steady_clock::now();
      t_.push_back(Ms(a, b));
    }
  }
  // A drag of n frames from one point to another, then `settle` frames after the release.
  void Drag(engine::testing::World& w, engine::vec3 from, engine::vec3 to, int n = 40,
            int settle = 30) {
    w.Press(from);
    Time(n, [&](int i) { w.MoveTo(from + (to - from) * (float(i + 1) / n), 1); });
    w.Release();
    Time(settle, [&](int) { w.Frames(1); });
  }
  void Print(const std::string& name) const {
    double sum = 0;
    for (double x : t_) sum += x;
    bench::Print("frame_" + name, t_.empty() ? 0 : sum / t_.size(), "ms");
    bench::Print("frame_" + name + "_worst",
                 t_.empty() ? 0 : *std::max_element(t_.begin(), t_.end()), "ms");
  }

 private:
  std::vector<double> t_;
};

}  // namespace bench
