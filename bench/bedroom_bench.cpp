// The bedroom's chores at run time: each layout opened from the resources, and frames of each
// chore being played to its end (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/bedroom_loft_rooftop/c_bed_mananger.h"
#include "chores/bedroom_loft_rooftop/c_bed_obj_muver.h"
#include "chores/bedroom_loft_rooftop/c_blanket.h"
#include "chores/bedroom_loft_rooftop/c_clothes_mover.h"
#include "chores/bedroom_loft_rooftop/c_clothes_target.h"
#include "chores/bedroom_loft_rooftop/c_cupboard_mananger.h"
#include "chores/bedroom_loft_rooftop/c_floor_mananger.h"
#include "chores/bedroom_loft_rooftop/c_floor_tools.h"
#include "chores/bedroom_loft_rooftop/c_mirror_mananger.h"
#include "chores/bedroom_loft_rooftop/c_mirror_tools.h"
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

BENCH_FIGURE(level_load_cupboard) { bench::LevelLoad(E_Level::cupboard, "cupboard"); }

// Every garment on show dragged to the bar (once it is in place) or to its shelf place.
BENCH_FIGURE(frame_cupboard) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_CupboardMananger*>(DevLevel::Start("cupboard"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  auto* rail = m->c_clothesTarget->transform()->Find("Rail");
  for (int guard = 0; guard < 40 && m->_count > 0; ++guard) {
    w.WaitUntil([&] { return !m->HangerBusy(); }, 4);
    C_ClothesMover* g = nullptr;
    for (auto* c : m->l_usedProduct)
      if (c->_activ) g = c;
    if (!g) {
      t.Time(10, [&](int) { w.Frames(1); });
      continue;
    }
    const engine::vec3 to = g->Hangs() ? rail->position() : g->c_target->transform()->position();
    t.Drag(w, g->transform()->position(), to, 20, 20);
  }
  t.Print("cupboard");
}

BENCH_FIGURE(level_load_mirror) { bench::LevelLoad(E_Level::mirror, "mirror"); }

// The sponge rubbed to and fro over the patches until twelve bubbles stand, then the rag over
// bubble after bubble until the mirror is clean.
BENCH_FIGURE(frame_mirror) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_MirrorMananger*>(DevLevel::Start("mirror"));
  C_WashingMirror* sponge = m->c_washingMirror.get();
  C_RegMirror* rag = m->c_regMirror.get();
  w.Advance(1.5f);
  bench::FrameTimes t;
  const engine::vec3 off = sponge->mh_ray->position() - sponge->transform()->position();
  w.Press(sponge->transform()->position());
  for (int i = 0; i < 400 && sponge->_count < C_WashingMirror::kBubbles; ++i) {
    const engine::vec3 at = m->mh_mud[size_t(i / 8) % m->mh_mud.size()]->transform()->position();
    t.Time(1, [&](int) { w.MoveTo(at - off + engine::vec3(i % 2 ? 0.55f : -0.55f, 0, 0), 1); });
    t.Time(14, [&](int) { w.Frames(1); });
  }
  w.Release();
  w.WaitUntil([&] { return rag->_activ; }, 5);
  w.Press(rag->transform()->position());
  for (int i = 0; i < 2000 && m->_count > 0; ++i) {
    engine::vec3 at{0};
    for (auto& b : sponge->c_buble)
      if (!b->IsClean()) {
        at = b->transform()->position();
        break;
      }
    t.Time(1, [&](int) { w.MoveTo(at + engine::vec3(i % 2 ? 0.35f : -0.35f, 0, 0), 1); });
  }
  w.Release();
  t.Print("mirror");
}

BENCH_FIGURE(level_load_floor) { bench::LevelLoad(E_Level::floor, "floor"); }

// The vacuum carried onto each floor item in turn and held there until it is gone.
BENCH_FIGURE(frame_floor) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_FloorMananger*>(DevLevel::Start("floor"));
  C_Vacuum* vacuum = m->c_vacuum.get();
  w.Advance(1.5f);
  bench::FrameTimes t;
  const engine::vec3 off = vacuum->mh_rays[0]->position() - vacuum->transform()->position();
  w.Press(vacuum->transform()->position());
  for (auto& item : m->c_trashFloor)
    for (int i = 0; i < 240 && !item->IsClean(); ++i)
      t.Time(1, [&](int) {
        w.MoveTo(item->transform()->position() - off + engine::vec3(i % 2 ? 0.02f : -0.02f, 0, 0),
                 1);
      });
  w.Release();
  t.Time(150, [&](int) { w.Frames(1); });
  t.Print("floor");
}
