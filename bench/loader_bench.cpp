// Layout loading and template copies, on trees shaped like a chore layout: groups of items,
// each item with a collider and a behaviour holding numbers, vectors, a colour, a list and a
// reference to its group.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "engine/core/curve.h"
#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/world.h"

namespace {
using namespace engine;

enum class BenchKind { Plain, Dirt, Target };
ENGINE_ENUM(BenchKind, Plain, Dirt, Target);

class BenchItem : public Behaviour {
 public:
  int steps = 0;
  float rate = 1;
  vec3 goal{0};
  Color tint;
  BenchKind kind = BenchKind::Plain;
  std::vector<vec3> points;
  AnimationCurve curve;
  Ref<GameObject> group;
};
ENGINE_COMPONENT(BenchItem, steps, rate, goal, tint, kind, points, curve, group);

// A layout of exactly n objects: a root, groups of up to 24 items.
std::string Layout(int n) {
  std::string s = R"({"format": "tidyhouse-layout", "name": "Level", "children": [)";
  int total = 1;
  for (int g = 0; total < n; ++g) {
    if (g) s += ",";
    std::string group = "G" + std::to_string(g);
    s += R"({"name": ")" + group + R"(", "transform": {"position": [)" + std::to_string(g) +
         R"(, 0, 1]}, "children": [)";
    ++total;
    for (int i = 0; i < 24 && total < n; ++i, ++total) {
      if (i) s += ",";
      s += R"({"name": "I)" + std::to_string(i) +
           R"(", "tag": "Item", "transform": {"position": [0.5, 1.5, 0], "scale": 0.8},
             "components": [
               {"type": "BoxCollider", "center": [0, 0, 0], "size": [1, 1, 0.2], "isTrigger": true},
               {"type": "BenchItem", "steps": 3, "rate": 1.5, "goal": [1, 2, 3],
                "tint": "#FFCC00", "kind": "Dirt", "points": [[0, 0], [1, 1], [2, 0]],
                "curve": [[0, 0, 0, 0], [0.5, 1], [1, 0, 0, 0]], "group": "Level/)" +
           group + R"("}]})";
    }
    s += "]}";
  }
  return s + "]}";
}

// Median of reps timed calls of make, after a few untimed ones (the first call pays for cold
// caches); undo runs untimed after each.
template <class Make, class Undo>
double MedianMs(int reps, Make&& make, Undo&& undo) {
  for (int i = 0; i < 3; ++i) undo(make());
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) {
    auto a = std::chrono::steady_clock::now();
    auto* made = make();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    undo(made);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}
}  // namespace

// Reading, parsing and building a 500-object layout file, Awake included.
BENCH_FIGURE(layout_load_500) {
  engine::testing::World w;
  std::string file = w.dataDir() + "/level500.json";
  std::ofstream(file) << Layout(500);
  double ms = MedianMs(
      50, [&] { return Loader::LoadLayout(file); }, [](GameObject* g) { DestroyImmediate(g); });
  bench::Print("layout_load_500", ms, "ms");
}

// A live copy of a 200-object template, Awake and OnEnable included.
BENCH_FIGURE(instantiate_200) {
  engine::testing::World w;
  Resources::SetRoots({w.dataDir()});
  std::ofstream(w.dataDir() + "/Level200.json") << Layout(200);
  GameObject* tmpl = Resources::LoadTemplate("Level200");
  double ms = MedianMs(
      100, [&] { return Instantiate(tmpl); }, [](GameObject* g) { DestroyImmediate(g); });
  bench::Print("instantiate_200", ms, "ms");
}
