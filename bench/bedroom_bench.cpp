// The bedroom's chores at run time: each layout opened from the resources, and frames of each
// chore being played to its end (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bedroom_loft_rooftop/c_bed_mananger.h"
#include "chores/bedroom_loft_rooftop/c_bed_obj_muver.h"
#include "chores/bedroom_loft_rooftop/c_blanket.h"
#include "engine/core/engine.h"

BENCH_FIGURE(level_load_bed) { bench::LevelLoad(E_Level::bed, "bed"); }

// The things into the basket, three taps, the pillows onto the bed.
BENCH_FIGURE(frame_bed) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_BedMananger*>(DevLevel::Start("bed"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  const engine::vec3 basket = m->mh_basket->position() + engine::vec3(0, 1, 0);
  for (auto& thing : m->c_bedObjMuver) t.Drag(w, thing->transform()->position(), basket, 40, 60);
  for (int i = 0; i < 3; ++i) w.Tap(m->c_blanket->transform()->position());
  t.Time(90, [&](int) { w.Frames(1); });
  for (auto& pillow : m->goiObjs)
    t.Drag(w, pillow->transform()->position(), pillow->c_target->transform()->position(), 40, 60);
  t.Print("bed");
}
