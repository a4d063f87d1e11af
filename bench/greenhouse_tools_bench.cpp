// The greenhouse's tool tidying at run time: its layout opened from the resources, and frames
// of the chore being played to its end (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bathroom_game_greenhouse/tools_tidying.h"
#include "engine/core/engine.h"

BENCH_FIGURE(level_load_xepdungcu) { bench::LevelLoad(E_Level::xepdungcu, "xepdungcu"); }

// Each tool from the raised hand onto its place, the hand's trips between them included.
BENCH_FIGURE(frame_xepdungcu) {
  engine::testing::World w;
  auto* m = dynamic_cast<XepDungCuManager*>(DevLevel::Start("xepdungcu"));
  bench::FrameTimes t;
  for (size_t k = 0; k < m->items.size(); ++k) {
    ItemMove* tool = nullptr;
    w.WaitUntil(
        [&] {
          for (auto& i : m->items)
            if (i->active && i->transform()->parent() == m->hand->point.get()) tool = i.get();
          return tool != nullptr;
        },
        3);
    if (!tool) break;
    t.Drag(w, tool->transform()->position(), tool->target->mh_target->transform()->position(), 40,
           70);
  }
  t.Print("xepdungcu");
}
