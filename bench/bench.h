// Benchmarks: each file registers figures; the `bench` program runs them all and prints
// one "name: value unit" line per figure.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Figure {
  std::string name;
  std::function<void()> run;
};

inline std::vector<Figure>& Figures() {
  static std::vector<Figure> all;
  return all;
}

struct Register {
  Register(std::string name, std::function<void()> run) {
    Figures().push_back({std::move(name), std::move(run)});
  }
};

inline void Print(const std::string& name, double value, const char* unit) {
  std::printf("%s: %.4g %s\n", name.c_str(), value, unit);
  std::fflush(stdout);
}

// Median time of `reps` calls of fn, in milliseconds.
template <class F>
double MedianMs(int reps, F&& fn) {
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) {
    auto a = std::chrono::steady_clock::now();
    fn();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double, std::milli>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace bench

#define BENCH_FIGURE(id)                    \
  static void id();                         \
  static bench::Register id##_reg(#id, id); \
  static void id()
