// The chores of the living room and the cabinet at run time: each layout opened from the
// resources, and frames of each chore being played to its end (headless: no drawing).
#include "bench/chore_figures.h"
#include "chores/kitchen_room_cabinet/c_book_mananger.h"
#include "chores/kitchen_room_cabinet/c_book_mover.h"
#include "chores/kitchen_room_cabinet/c_dvd_button.h"
#include "chores/kitchen_room_cabinet/c_dvd_mover.h"
#include "chores/kitchen_room_cabinet/c_pictures_mananger.h"
#include "chores/kitchen_room_cabinet/c_pictures_mover.h"
#include "chores/kitchen_room_cabinet/c_sofa_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_cabinet_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_obj_mover.h"
#include "chores/kitchen_room_cabinet/c_toy_mover.h"
#include "chores/kitchen_room_cabinet/c_traget_pictures.h"
#include "chores/kitchen_room_cabinet/c_trash_mananger.h"
#include "chores/kitchen_room_cabinet/c_trash_mover.h"
#include "chores/kitchen_room_cabinet/c_tv_mananger.h"
#include "engine/core/engine.h"

BENCH_FIGURE(level_load_tv) { bench::LevelLoad(E_Level::tv, "tv"); }

// Every disc carried onto the shelf, then the button and the music dip.
BENCH_FIGURE(frame_tv) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_TVMananger*>(DevLevel::Start("tv"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& ref : m->c_DVDMover) {
    C_DVDMover* d = ref.get();
    t.Drag(w, d->transform()->position(),
           d->c_target->transform()->Find(d->nameTarget)->position());
  }
  w.Tap(m->c_dvdButton->transform()->position());
  t.Time(120, [&](int) { w.Frames(1); });
  t.Print("tv");
}

BENCH_FIGURE(level_load_sofa) { bench::LevelLoad(E_Level::sofa, "sofa"); }

// Every toy carried into its box, then the boxes sliding out.
BENCH_FIGURE(frame_sofa) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_SofaMananger*>(DevLevel::Start("sofa"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& ref : m->c_toyMover) {
    C_ToyMover* toy = ref.get();
    t.Drag(w, toy->transform()->position(),
           toy->mh_targetParent->transform()->Find(toy->nameTarget)->position() +
               engine::vec3(0, 1.1f, 0),
           40, 80);
  }
  t.Time(90, [&](int) { w.Frames(1); });
  t.Print("sofa");
}

BENCH_FIGURE(level_load_books) { bench::LevelLoad(E_Level::books, "books"); }

// Book after book from the row onto the bookcase, the row closing up and refilled.
BENCH_FIGURE(frame_books) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_BookMananger*>(DevLevel::Start("books"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  while (m->_count > 0) {
    C_BookMover* b = m->l_usedBook.front().get();
    t.Drag(w, b->transform()->position(),
           b->c_target->transform()->Find(b->gameObject()->name)->position(), 40, 70);
  }
  t.Print("books");
}

BENCH_FIGURE(level_load_tableCabinet) { bench::LevelLoad(E_Level::tableCabinet, "tableCabinet"); }

// Every desk thing carried into its holder.
BENCH_FIGURE(frame_tableCabinet) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_TableCabinetMananger*>(DevLevel::Start("tableCabinet"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& ref : m->c_tableObj) {
    C_TableObjMover* o = ref.get();
    t.Drag(w, o->transform()->position(),
           o->c_target->transform()->Find(o->targetName)->position());
  }
  t.Print("tableCabinet");
}

BENCH_FIGURE(level_load_pictures) { bench::LevelLoad(E_Level::pictures, "pictures"); }

// Every picture hung while the wall shifts along, then the wall's way home.
BENCH_FIGURE(frame_pictures) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_PicturesMananger*>(DevLevel::Start("pictures"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& ref : m->c_picturesMover) {
    C_PicturesMover* p = ref.get();
    engine::GameObject* frame = nullptr;
    for (auto& f : m->c_targetPictures->mh_targetCollider)
      if (auto* c = f->transform()->Find(p->gameObject()->name)) frame = c->gameObject();
    t.Drag(w, p->transform()->position(), frame->transform()->position(), 40, 90);
  }
  t.Time(150, [&](int) { w.Frames(1); });
  t.Print("pictures");
}

BENCH_FIGURE(level_load_trash) { bench::LevelLoad(E_Level::trash, "trash"); }

// Every scrap carried into the bin, then the box sliding out.
BENCH_FIGURE(frame_trash) {
  engine::testing::World w;
  auto* m = dynamic_cast<C_TrashMananger*>(DevLevel::Start("trash"));
  w.Advance(1.5f);
  bench::FrameTimes t;
  for (auto& ref : m->c_trashMover)
    t.Drag(w, ref->transform()->position(), m->thungRacTf->position() + engine::vec3(0, 1.4f, 0),
           40, 60);
  t.Time(90, [&](int) { w.Frames(1); });
  t.Print("trash");
}
