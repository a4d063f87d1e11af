// The loft's chores at run time: each layout opened from the resources, and frames of each
// chore being played to its end (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bedroom_loft_rooftop/c_broom.h"
#include "chores/bedroom_loft_rooftop/c_cleaning_mananger.h"
#include "chores/bedroom_loft_rooftop/c_instrument_mover.h"
#include "chores/bedroom_loft_rooftop/c_sponge_cleaning.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_cap.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_mananger.h"
#include "engine/core/engine.h"

BENCH_FIGURE(level_load_table_loft) { bench::LevelLoad(E_Level::tableLoft, "table_loft"); }

// The lid tapped open, each tool the arm brings dragged into its compartment, the lid shut.
BENCH_FIGURE(frame_table_loft) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_TableLoftMananger*>(DevLevel::Start("tableLoft"));
  bench::FrameTimes t;
  const engine::vec3 lid = m->c_cap->transform()->position() + engine::vec3(0, -1, 0);
  w.Tap(lid);
  t.Time(80, [&](int) { w.Frames(1); });
  for (size_t i = 0; i < m->c_instrument.size(); ++i) {
    C_InstrumentMover* tool = nullptr;
    w.WaitUntil(
        [&] {
          for (auto& c : m->c_instrument)
            if (c->_activ) tool = c.get();
          return tool != nullptr;
        },
        4);
    if (!tool) break;
    t.Drag(w, tool->transform()->position(), tool->c_target->transform()->parent()->position(), 30,
           60);
  }
  w.WaitUntil([&] { return m->c_cap->_doneWork; }, 3);
  w.Tap(lid);
  t.Time(80, [&](int) { w.Frames(1); });
  t.Print("table_loft");
}

BENCH_FIGURE(level_load_cleaning) { bench::LevelLoad(E_Level::cleaning, "cleaning"); }

namespace {

// Pressed on the tool, carried onto the dirt, rubbed to and fro there until it is gone.
void Rub(engine::testing::World& w, bench::FrameTimes& t, ScrubTool* tool,
         engine::GameObject* dirt) {
  w.WaitUntil([&] { return tool->IsRoutineRunning("IEReturn") == false; }, 3);
  const engine::vec3 at = dirt->transform()->position();
  w.Press(tool->transform()->position());
  w.MoveTo(at, 6);
  t.Time(120, [&](int i) {
    if (dirt->activeSelf()) w.MoveTo(at + engine::vec3(i % 20 < 10 ? 0.1f : -0.1f, 0, 0), 1);
  });
  w.Release();
  t.Time(40, [&](int) { w.Frames(1); });
}

}  // namespace

// The broom over each patch, then the sponge over each web.
BENCH_FIGURE(frame_cleaning) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_CleaningMananger*>(DevLevel::Start("cleaning"));
  bench::FrameTimes t;
  w.WaitUntil([&] { return m->c_broom->_activ; }, 3);
  for (int i = 0; i < C_CleaningMananger::kPatches; ++i)
    Rub(w, t, m->c_broom.get(), m->mh_mud[i].get());
  w.WaitUntil([&] { return m->c_spongeCleaning->_activ; }, 3);
  for (auto& web : m->c_spongeCleaning->c_spiderweb)
    Rub(w, t, m->c_spongeCleaning.get(), web->gameObject());
  t.Print("cleaning");
}
