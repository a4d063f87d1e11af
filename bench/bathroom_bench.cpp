// The bathroom's chores at run time: each layout opened from the resources, and frames of each
// chore being played (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bathroom_game_greenhouse/basin_manager.h"
#include "chores/bathroom_game_greenhouse/bathtub_manager.h"
#include "chores/bathroom_game_greenhouse/toilet_manager.h"
#include "chores/bathroom_game_greenhouse/washing_machine_manager.h"
#include "engine/core/engine.h"

namespace {

// Things onto their places, then every spot rubbed until it is gone.
void PutAwayAndScrub(engine::testing::World& w, bench::FrameTimes& t,
                     const std::vector<engine::Ref<ItemMove>>& items, Brush& brush,
                     engine::Transform* spots) {
  for (auto& i : items)
    t.Drag(w, i->transform()->position(), i->target->transform()->position(), 40, 40);
  w.WaitUntil([&] { return brush.active; }, 2);
  for (engine::Transform* s : spots->children()) {
    const engine::vec3 at = s->position();
    w.Press(brush.transform()->position());
    t.Time(60, [&](int k) { w.MoveTo(at + engine::vec3(k % 2 ? 0.15f : -0.15f, 0, 0), 1); });
    w.Release();
    w.WaitUntil([&] { return brush.active || !s->gameObject()->activeSelf(); }, 2);
  }
}

}  // namespace

BENCH_FIGURE(level_load_basin) { bench::LevelLoad(E_Level::basin, "basin"); }

BENCH_FIGURE(frame_basin) {
  engine::testing::World w;
  auto* m = dynamic_cast<BasinManager*>(DevLevel::Start("basin"));
  w.Advance(1.2f);
  bench::FrameTimes t;
  PutAwayAndScrub(w, t, m->basinItems, *m->basinWish, m->mudsTf.get());
  t.Print("basin");
}

BENCH_FIGURE(level_load_bathtub) { bench::LevelLoad(E_Level::bathtub, "bathtub"); }

// The toys, the spots, then the plug pulled and the water running out.
BENCH_FIGURE(frame_bathtub) {
  engine::testing::World w;
  auto* m = dynamic_cast<BathTubManager*>(DevLevel::Start("bathtub"));
  w.Advance(1.2f);
  bench::FrameTimes t;
  PutAwayAndScrub(w, t, m->items, *m->brush, m->mudsTf.get());
  w.WaitUntil([&] { return m->bathTubButton->active; }, 3);
  const engine::vec3 plug = m->bathTubButton->transform()->position();
  t.Drag(w, plug, plug + engine::vec3(-0.6f, 0.8f, 0), 20, 150);
  t.Print("bathtub");
}

BENCH_FIGURE(level_load_toilet) { bench::LevelLoad(E_Level::toilet, "toilet"); }

// The spots, the bleach carried over the bowl and poured, the flush, the paper.
BENCH_FIGURE(frame_toilet) {
  engine::testing::World w;
  auto* m = dynamic_cast<ToiletManager*>(DevLevel::Start("toilet"));
  w.Advance(1.2f);
  bench::FrameTimes t;
  PutAwayAndScrub(w, t, {}, *m->toiletBrush, m->mudsTf.get());
  w.WaitUntil([&] { return m->toiletWash->active; }, 4);
  t.Drag(w, m->toiletWash->transform()->position(),
         m->toiletWash->boxColliderToPushWatter->transform()->position(), 30, 200);
  w.WaitUntil([&] { return m->toiletButton->active; }, 4);
  w.Tap(m->toiletButton->transform()->position());
  t.Time(150, [&](int) { w.Frames(1); });
  for (ItemMove* i : {m->loigiay.get(), m->cuonGiay.get()}) {
    w.WaitUntil([&] { return i->active; }, 3);
    t.Drag(w, i->transform()->position(), i->target->transform()->position(), 30, 60);
  }
  t.Print("toilet");
}

BENCH_FIGURE(level_load_washingmachine) {
  bench::LevelLoad(E_Level::washingmachine, "washingmachine");
}

// The garments into the drum, the door, the wash running to its end.
BENCH_FIGURE(frame_washingmachine) {
  engine::testing::World w;
  auto* m = dynamic_cast<WashingMachineManager*>(DevLevel::Start("washingmachine"));
  w.Advance(1.2f);
  bench::FrameTimes t;
  for (auto& g : m->itemMoves)
    t.Drag(w, g->transform()->position(), g->target->transform()->position(), 40, 40);
  w.Tap(m->mayGiat->transform()->position());
  t.Time(150, [&](int) { w.Frames(1); });
  w.Tap(m->mayGiat->mayGiatButton->transform()->position());
  t.Time(150, [&](int) { w.Frames(1); });
  t.Print("washingmachine");
}
