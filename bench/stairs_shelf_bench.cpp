// The stairs repair and the shelf at run time: each layout opened from the resources, and
// frames of each chore being played (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bedroom_loft_rooftop/shelf_mananger.h"
#include "chores/bedroom_loft_rooftop/shelf_obj_muver.h"
#include "chores/bedroom_loft_rooftop/stairs_hammer_screwdriver.h"
#include "chores/bedroom_loft_rooftop/stairs_mananger.h"
#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "chores/bedroom_loft_rooftop/stairs_plank_nail.h"
#include "engine/core/engine.h"

using engine::vec3;

BENCH_FIGURE(level_load_stairs) { bench::LevelLoad(E_Level::stairs, "stairs"); }

// The planks carried onto the steps, a nail or a screw onto each mark, then the hammer held on
// the first nail through its blows.
BENCH_FIGURE(frame_stairs) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_StairsMananger*>(DevLevel::Start("stairs"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  auto at = [](const engine::Component* c) { return c->transform()->position(); };
  for (auto& s : m->c_stepInstrument->c_stepTarget) {
    t.Drag(w, at(m->c_instrumentSelection[0].get()), at(s.get()), 30, 20);
  }
  const vec3 tip = m->c_nail->mh_ray->position() - at(m->c_nail.get());
  for (size_t i = 0; i < m->c_nail->c_markTarget.size(); ++i)
    t.Drag(w, at(m->c_instrumentSelection[1 + i % 2].get()),
           at(m->c_nail->c_markTarget[i].get()) - tip, 30, 20);
  w.Advance(2);
  if (!m->c_hammer->l_allMark.empty()) {
    const vec3 head = m->c_hammer->mh_ray->position() - at(m->c_hammer.get());
    w.Press(at(m->c_hammer.get()));
    w.MoveTo(at(m->c_hammer->l_allMark.front()) - head, 1);
    t.Time(180, [&](int) { w.Frames(1); });
    w.Release();
  }
  t.Print("stairs");
}

BENCH_FIGURE(level_load_shelf) { bench::LevelLoad(E_Level::shelf, "shelf"); }

// Every thing dragged from its slot onto its place as the column moves up.
BENCH_FIGURE(frame_shelf) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_ShelfMananger*>(DevLevel::Start("shelf"));
  w.Advance(1);
  bench::FrameTimes t;
  for (int guard = 0; guard < 20 && m->_count > 0; ++guard) {
    w.WaitUntil([&] { return !m->l_usedObj.empty() && m->l_usedObj[0]->_activ; }, 2);
    if (m->l_usedObj.empty()) break;
    C_ShelfObjMuver* o = m->l_usedObj[0];
    t.Drag(w, o->transform()->position(), o->c_target->transform()->position(), 30, 30);
  }
  t.Print("shelf");
}
