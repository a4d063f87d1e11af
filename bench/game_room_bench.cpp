// The game room's chores at run time: each layout opened from the resources, and frames of each
// chore being played to its end (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bathroom_game_greenhouse/assembly_item.h"
#include "chores/bathroom_game_greenhouse/assembly_manager.h"
#include "chores/bathroom_game_greenhouse/silhouette_item.h"
#include "chores/bathroom_game_greenhouse/silhouette_manager.h"
#include "chores/bathroom_game_greenhouse/silhouette_target.h"
#include "chores/bathroom_game_greenhouse/sort_cell.h"
#include "chores/bathroom_game_greenhouse/sort_item.h"
#include "chores/bathroom_game_greenhouse/sort_manager.h"
#include "chores/bathroom_game_greenhouse/tent_item.h"
#include "chores/bathroom_game_greenhouse/tent_manager.h"
#include "engine/core/engine.h"
#include "house/toolkit/layout_rules.h"

namespace {

engine::vec3 ColliderAt(engine::GameObject* root, const std::string& name) {
  auto found = LayoutRules::CollidersNamed(root, name);
  return found.empty() ? engine::vec3(0) : found[0]->transform()->position();
}

// Every item that takes touches dragged onto its goal, until none is left to drag.
template <class Item, class Goal>
void DragAll(engine::testing::World& w, bench::FrameTimes& t, const std::vector<Item>& items,
             Goal goal) {
  for (auto& item : items) {
    w.WaitUntil([&] { return item->active; }, 3);
    t.Drag(w, item->transform()->position(), goal(item.get()), 20, 40);
  }
}

}  // namespace

BENCH_FIGURE(level_load_donleu) { bench::LevelLoad(E_Level::donleu, "donleu"); }

// Both bags' toys into the tent.
BENCH_FIGURE(frame_donleu) {
  engine::testing::World w;
  auto* m = dynamic_cast<DonLeuManager*>(DevLevel::Start("donleu"));
  bench::FrameTimes t;
  auto place = [&](DonLeuItem* i) { return ColliderAt(m->gameObject(), i->collideName); };
  DragAll(w, t, m->donLeuItems, place);
  DragAll(w, t, m->donLeuItems2, place);
  t.Print("donleu");
}

BENCH_FIGURE(level_load_xeptu) { bench::LevelLoad(E_Level::xeptu, "xeptu"); }

// Every toy into the cubby of its own index.
BENCH_FIGURE(frame_xeptu) {
  engine::testing::World w;
  auto* m = dynamic_cast<XepTuManager*>(DevLevel::Start("xeptu"));
  bench::FrameTimes t;
  int next = 0;
  DragAll(w, t, m->xepTuItems,
          [&](XepTuItem*) { return m->xepTuCells[next++]->transform()->position(); });
  t.Print("xeptu");
}

BENCH_FIGURE(level_load_donsan) { bench::LevelLoad(E_Level::donsan, "donsan"); }

// Both waves, each toy onto its own silhouette.
BENCH_FIGURE(frame_donsan) {
  engine::testing::World w;
  auto* m = dynamic_cast<DonSanManager*>(DevLevel::Start("donsan"));
  bench::FrameTimes t;
  auto slot = [](DonSanItem* i) { return i->target->transform()->position(); };
  for (int wave = 0; wave < 2; ++wave) {
    w.WaitUntil([&] { return m->donSanItemsCache.size() == 4 && m->donSanItemsCache[0]->active; },
                5);
    const auto toys = m->donSanItemsCache;
    DragAll(w, t, toys, slot);
  }
  t.Print("donsan");
}

BENCH_FIGURE(level_load_lapghep) { bench::LevelLoad(E_Level::lapghep, "lapghep"); }

// The five parts onto the robot, in order.
BENCH_FIGURE(frame_lapghep) {
  engine::testing::World w;
  auto* m = dynamic_cast<LapGhepManager*>(DevLevel::Start("lapghep"));
  bench::FrameTimes t;
  DragAll(w, t, m->itemMoves, [](LapGhepItem* p) { return p->target->transform()->position(); });
  t.Print("lapghep");
}
