// The greenhouse's chores at run time: each layout opened from the resources, and frames of
// each chore being played to its end (headless: no drawing).
#include <algorithm>

#include "bench/chore_figures.h"
#include "chores/bathroom_game_greenhouse/flower_pots.h"
#include "chores/bathroom_game_greenhouse/fruit_sorting.h"
#include "chores/bathroom_game_greenhouse/harvest.h"
#include "chores/bathroom_game_greenhouse/watering_can.h"
#include "engine/core/engine.h"

namespace {

engine::vec3 Over(engine::Component* c) {
  auto* box = c->GetComponent<engine::BoxCollider>();
  return c->transform()->TransformPoint(box ? box->center : engine::vec3(0));
}

// The can from its home over each plant in turn, the finger kept down through every pour.
void WaterAll(engine::testing::World& w, bench::FrameTimes& t, BinhNuoc* can,
              const std::vector<engine::Component*>& plants) {
  w.WaitUntil([&] { return can->active; }, 3);
  w.Press(can->transform()->position());
  for (engine::Component* p : plants) {
    const engine::vec3 from = can->transform()->position(), to = Over(p);
    t.Time(20, [&](int i) { w.MoveTo(from + (to - from) * (float(i + 1) / 20), 1); });
    t.Time(200, [&](int) { w.Frames(1); });
  }
  w.Release();
}

}  // namespace

BENCH_FIGURE(level_load_chauhoa) { bench::LevelLoad(E_Level::chauhoa, "chauhoa"); }

// Every flower from the board into a free pot of its colour, then the can over every pot.
BENCH_FIGURE(frame_chauhoa) {
  engine::testing::World w;
  auto* m = dynamic_cast<ChauHoaManager*>(DevLevel::Start("chauhoa"));
  w.Advance(1);
  bench::FrameTimes t;
  for (int guard = 0; guard < 20 && m->itemCnt > 0; ++guard) {
    w.WaitUntil([&] { return !m->leaveItems.empty() && m->leaveItems[0]->active; }, 2);
    ChauHoaItem* f = m->leaveItems[0].get();
    ChauHoaTarget* pot = nullptr;
    for (auto& p : f->isHoaVang ? m->hoaVangTargets : m->hoaXanhTargets)
      if (!pot && !m->CheckHadCellId(p->id)) pot = p.get();
    t.Drag(w, f->transform()->position(), Over(pot), 30, 70);
  }
  std::vector<engine::Component*> pots;
  for (auto* list : {&m->hoaVangTargets, &m->hoaXanhTargets})
    for (auto& p : *list) pots.push_back(p.get());
  WaterAll(w, t, m->binhNuoc.get(), pots);
  t.Print("chauhoa");
}

BENCH_FIGURE(level_load_thuhoach) { bench::LevelLoad(E_Level::thuhoach, "thuhoach"); }

// The vegetables into the basket, the seedlings into the plots, the can over each seedling.
BENCH_FIGURE(frame_thuhoach) {
  engine::testing::World w;
  auto* m = dynamic_cast<ThuHoachManager*>(DevLevel::Start("thuhoach"));
  w.Advance(0.6f);
  bench::FrameTimes t;
  for (auto& v : m->items) t.Drag(w, v->transform()->position(), Over(m->ro.get()), 30, 50);
  w.Advance(1.2f);
  std::vector<engine::Component*> seeds;
  for (TuiMam* bag : {m->tuiMamCarot.get(), m->tuiMamCuCai.get()})
    for (auto& s : bag->mamItems) seeds.push_back(s.get());
  for (size_t i = 0; i < seeds.size() && i < m->mamTargets.size(); ++i)
    t.Drag(w, seeds[i]->transform()->position(), Over(m->mamTargets[i].get()), 30, 50);
  WaterAll(w, t, m->binhNuoc.get(), seeds);
  t.Print("thuhoach");
}

BENCH_FIGURE(level_load_haiqua) { bench::LevelLoad(E_Level::haiqua, "haiqua"); }

// Every fruit onto the receptacle that takes it.
BENCH_FIGURE(frame_haiqua) {
  engine::testing::World w;
  auto* m = dynamic_cast<HaiQuaManager*>(DevLevel::Start("haiqua"));
  w.Advance(0.8f);
  bench::FrameTimes t;
  for (auto& f : m->items) {
    engine::Transform* c = f->target->transform()->Find(f->collideName);
    t.Drag(w, f->transform()->position(), c->position(), 30, 50);
  }
  t.Print("haiqua");
}
