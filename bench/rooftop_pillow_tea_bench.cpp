// The rooftop room's pillow chore at run time: its layout opened from the resources, and
// frames of it being played to its end (headless: no drawing).
#include <vector>

#include "bench/chore_figures.h"
#include "chores/bedroom_loft_rooftop/pillow_wash.h"
#include "engine/core/engine.h"
#include "house/toolkit/mud.h"

BENCH_FIGURE(level_load_pillows) { bench::LevelLoad(E_Level::TumWashPillow, "pillows"); }

// The vacuum over every spot of every pillow in turn, then each clean pillow onto the sofa.
BENCH_FIGURE(frame_pillows) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_TumWashPillowManager*>(DevLevel::Start("TumWashPillow"));
  bench::FrameTimes t;
  C_Tum_Vacuum* v = m->vacuum.get();
  for (size_t i = 0; i < m->allPillow.size(); ++i) {
    w.WaitUntil(
        [&] {
          return m->counPillow == int(i) && v->_activ && m->allPillow[i]->mudCnt > 0 &&
                 !m->IsRoutineRunning("IEMove");
        },
        4);
    w.Press(v->transform()->position());
    for (engine::Transform* s : m->allPillow[i]->mudsTf->children()) {
      const engine::vec3 off = v->mh_rays.front()->position() - v->transform()->position();
      const engine::vec3 at = s->position() - off;
      t.Time(30, [&](int) { w.MoveTo({at.x, at.y, 0}, 1); });  // a moving finger over the spot
    }
    w.Release();
    t.Time(30, [&](int) { w.Frames(1); });
  }
  w.WaitUntil([&] { return m->quest2->activeSelf(); }, 8);
  for (auto& c : m->c_tableObj) {
    w.WaitUntil([&] { return c->_activ; }, 4);
    t.Drag(w, c->transform()->position(), c->c_target->transform()->position(), 40, 60);
  }
  t.Print("pillows");
}
