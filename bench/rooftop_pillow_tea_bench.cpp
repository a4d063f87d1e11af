// The rooftop room's pillow and tea-table chores at run time: each layout opened from the
// resources, and frames of each being played to its end (headless: no drawing).
#include <vector>

#include "bench/chore_figures.h"
#include "chores/bedroom_loft_rooftop/pillow_wash.h"
#include "chores/bedroom_loft_rooftop/tea_table_manager.h"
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

BENCH_FIGURE(level_load_tea_table) { bench::LevelLoad(E_Level::TumTableTea, "tea_table"); }

// Every step of the tea corner: chairs, the vacuum over each spot, the two cloths, the tea things.
BENCH_FIGURE(frame_tea_table) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_Tum_CleanTableTeaManager*>(DevLevel::Start("TumTableTea"));
  bench::FrameTimes t;
  auto place = [&](C_Tum_TableTea_ObjectMove* i) {
    w.WaitUntil([&] { return i->_activ && !i->IsRoutineRunning("IEActivGame"); }, 8);
    t.Drag(w, i->transform()->position(), i->c_target->transform()->position(), 40, 60);
  };
  for (auto& c : m->c_Tum_ghe) place(c.get());
  C_Tum_Vacuum* v = m->vacuum.get();
  w.WaitUntil([&] { return v->_activ; }, 3);
  w.Press(v->transform()->position());
  for (engine::Transform* s : m->mudsTf->children()) {
    const engine::vec3 off = v->mh_rays.front()->position() - v->transform()->position();
    const engine::vec3 at = s->position() - off;
    t.Time(30, [&](int) { w.MoveTo({at.x, at.y, 0}, 1); });
  }
  w.Release();
  for (auto& c : m->c_Tum_khantraiban) place(c.get());
  w.WaitUntil([&] { return m->numberQuest == 4 && m->allQuest[1]->activeSelf(); }, 10);
  w.Advance(1.2f);
  for (auto& c : m->c_Tum_Tea) place(c.get());
  t.Print("tea_table");
}
