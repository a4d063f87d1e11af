// The shoes chore at run time: opening its layout from the resources, and frames of it being
// played (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/engine.h"

BENCH_FIGURE(level_load_shoes) { bench::LevelLoad(E_Level::shoes, "shoes"); }

// Frames of play: each shoe dragged over the floor, dropped on its slot, flown in; the stars
// and the cabinet's bounce included. The mean frame, and the dearest one.
BENCH_FIGURE(frame_shoes) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& ref : m->c_shoesMover) {
    C_ShoesMover* s = ref.get();
    t.Drag(w, s->transform()->position(),
           s->c_target->transform()->Find(s->gameObject()->name)->position());
  }
  if (m->_count != 0) bench::Print("frame_shoes_unfinished", m->_count, "shoes");
  t.Print("shoes");
}
