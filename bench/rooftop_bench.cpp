// The rooftop room's chores at run time: each layout opened from the resources, and frames of
// each chore being played to its end (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bedroom_loft_rooftop/bird_cage_manager.h"
#include "chores/bedroom_loft_rooftop/tum_bird_cage_object_move.h"
#include "chores/bedroom_loft_rooftop/tum_trash_manager.h"
#include "chores/bedroom_loft_rooftop/tum_trash_obj_move.h"
#include "engine/core/engine.h"
#include "house/toolkit/layout_rules.h"

using engine::vec3;

BENCH_FIGURE(level_load_bird_cage) { bench::LevelLoad(E_Level::TumBirdCage, "bird_cage"); }

// Every piece held while the can swings in and let go over it, then the sponge rubbed across
// each spot.
BENCH_FIGURE(frame_bird_cage) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_Tum_BirdCageManager*>(DevLevel::Start("TumBirdCage"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& p : m->c_Tum_BirdCage)
    t.Drag(w, p->transform()->position(), p->mh_trashcan->moveView->position() + vec3(0, 0.3f, 0),
           40, 60);
  w.WaitUntil([&] { return m->brush->active; }, 4);
  w.Press(m->brush->transform()->position());
  for (int i = 0; i < m->mudsTf->childCount(); ++i) {
    const vec3 c = m->mudsTf->GetChild(i)->position();
    t.Time(6, [&](int) { w.MoveTo(c, 1); });
    t.Time(64, [&](int k) { w.MoveTo(c + vec3((k / 4) % 2 ? -0.3f : 0.3f, 0, 0), 1); });
  }
  w.Release();
  t.Time(60, [&](int) { w.Frames(1); });
  t.Print("bird_cage");
}

BENCH_FIGURE(level_load_rooftop_trash) { bench::LevelLoad(E_Level::TumTrash, "rooftop_trash"); }

// Every piece dragged into its own bin.
BENCH_FIGURE(frame_rooftop_trash) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_TumTrashManager*>(DevLevel::Start("TumTrash"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& p : m->c_tableObj) {
    auto bins = LayoutRules::CollidersNamed(m->gameObject(), p->targetName);
    t.Drag(w, p->transform()->position(), bins[0]->transform()->position(), 40, 70);
  }
  t.Print("rooftop_trash");
}
