// The living room and the cabinet from the house: every chore opened from its spot, won through
// the pointer driver, back in the house through the end-of-level screen; the room's completion
// runs once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_book_mananger.h"
#include "chores/kitchen_room_cabinet/c_book_mover.h"
#include "chores/kitchen_room_cabinet/c_dvd_button.h"
#include "chores/kitchen_room_cabinet/c_dvd_mover.h"
#include "chores/kitchen_room_cabinet/c_pictures_mananger.h"
#include "chores/kitchen_room_cabinet/c_pictures_mover.h"
#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "chores/kitchen_room_cabinet/c_sofa_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_cabinet_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_obj_mover.h"
#include "chores/kitchen_room_cabinet/c_toy_mover.h"
#include "chores/kitchen_room_cabinet/c_traget_pictures.h"
#include "chores/kitchen_room_cabinet/c_trash_mananger.h"
#include "chores/kitchen_room_cabinet/c_trash_mover.h"
#include "chores/kitchen_room_cabinet/c_tv_mananger.h"
#include "engine/core/log.h"
#include "foundation/data_manager.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

template <class M>
M* Manager(E_Level level) {
  // Null covers both cases, no open layout and a manager of another type, so callers need a single
  // check.
  Level* l = house_play::OpenLevel(level);
  return l ? dynamic_cast<M*>(l->mananger.get()) : nullptr;
}

// Press, carry, let go, then frames until the condition holds.
bool DragUntil(World& w, vec3 from, vec3 to, const std::function<bool()>& done, float timeout = 2) {
  // The press is made at once, without waiting for the item to be ready; callers first make sure
  // it is active. The condition is checked only after the release, for up to 2 s by default.
  w.Press(from);
  w.MoveTo(to, 8);
  w.Release();
  return w.WaitUntil(done, timeout);
}

template <class T>
bool AllActive(const std::vector<Ref<T>>& l) {
  // An empty list counts as all active, so a play over no items would go straight through its
  // loop.
  return std::all_of(l.begin(), l.end(), [](const Ref<T>& r) { return r->_activ; });
}

bool PlayShoes(World& w) {
  auto* m = Manager<C_ShoesMananger>(E_Level::shoes);
  // Waiting for the whole list up front means no shoe is pressed while it is still coming in.
  if (!m || !w.WaitUntil([&] { return AllActive(m->c_shoesMover); }, 3)) return false;
  for (auto& s : m->c_shoesMover)
    if (!DragUntil(w, s->transform()->position(),
                   s->c_target->transform()->Find(s->gameObject()->name)->position(), [&] {
                     // Both halves are needed: inactive alone may also describe an item on its way
                     // back, while the new parent shows the target took it.
                     return !s->_activ && s->transform()->parent() == s->c_target->transform();
                   }))
      return false;
  return true;
}

bool PlayTVDiscs(World& w, C_TVMananger* m) {
  // The null check here also serves PlayTV, which passes its manager on unchecked. The discs are a
  // step of their own so that the half-done test can stop before the win.
  if (!m || !w.WaitUntil([&] { return AllActive(m->c_DVDMover); }, 3)) return false;
  for (auto& d : m->c_DVDMover)
    if (!DragUntil(w, d->transform()->position(),
                   d->c_target->transform()->Find(d->nameTarget)->position(), [&] {
                     return !d->_activ && d->transform()->parent() == d->c_target->transform();
                   }))
      return false;
  return true;
}

bool PlayTV(World& w) {
  auto* m = Manager<C_TVMananger>(E_Level::tv);
  if (!PlayTVDiscs(w, m)) return false;
  // Placing the discs does not finish this chore; the player's button has to be tapped as well,
  // and the win is then awaited for up to 6 s.
  w.Tap(m->c_dvdButton->transform()->position());
  return w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::tv); }, 6);
}

bool PlaySofa(World& w) {
  auto* m = Manager<C_SofaMananger>(E_Level::sofa);
  if (!m || !w.WaitUntil([&] { return AllActive(m->c_toyMover); }, 3)) return false;
  for (auto& t : m->c_toyMover) {
    // The drop point lies 1.1 above the named child of the target, not on it: a child at y = -2
    // gives a drop at y = -0.9.
    const vec3 box =
        t->mh_targetParent->transform()->Find(t->nameTarget)->position() + vec3(0, 1.1f, 0);
    if (!DragUntil(w, t->transform()->position(), box, [&] {
          // Waiting for IEUsed to end as well keeps the next toy from being taken while this one's
          // routine still runs.
          return !t->_activ && !t->IsRoutineRunning("IEUsed") &&
                 t->transform()->parent() == t->mh_targetParent->transform();
        }))
      return false;
  }
  return true;
}

bool PlayBooks(World& w) {
  auto* m = Manager<C_BookMananger>(E_Level::books);
  if (!m) return false;
  // There is no limit on passes; a stall ends the loop through one of the two waits, 3 s for the
  // next book or 2 s for its drop.
  while (m->_count > 0) {
    // The emptiness test comes before the index, so the first book is never read from an empty
    // list. moveDone is awaited too, because the positions used below are read only once.
    if (!w.WaitUntil(
            [&] { return m->moveDone && !m->l_usedBook.empty() && m->l_usedBook[0]->_activ; }, 3))
      return false;
    // The front of the list is taken afresh on every pass, so the play follows the order the
    // manager gives.
    C_BookMover* b = m->l_usedBook[0].get();
    if (!DragUntil(w, b->transform()->position(),
                   b->c_target->transform()->Find(b->gameObject()->name)->position(), [&] {
                     return !b->_activ && b->transform()->parent() == b->c_target->transform();
                   }))
      return false;
  }
  return true;
}

bool PlayDesk(World& w) {
  auto* m = Manager<C_TableCabinetMananger>(E_Level::tableCabinet);
  if (!m || !w.WaitUntil([&] { return AllActive(m->c_tableObj); }, 3)) return false;
  // All the objects were seen active before the loop, so they are dragged one after another with
  // no further wait.
  for (auto& t : m->c_tableObj)
    if (!DragUntil(w, t->transform()->position(),
                   t->c_target->transform()->Find(t->targetName)->position(), [&] {
                     // Leaving the old parent is the proof of a landing; an object dropped off its
                     // target would fail this after 2 s.
                     return !t->_activ && t->transform()->parent() == t->c_target->transform();
                   }))
      return false;
  return true;
}

bool PlayPictures(World& w) {
  auto* m = Manager<C_PicturesMananger>(E_Level::pictures);
  if (!m) return false;
  C_TragetPictures* wall = m->c_targetPictures.get();
  // Picture i belongs to frame i, so the two lists must run in the same order and there must be at
  // least as many frames as pictures.
  for (size_t i = 0; i < m->c_picturesMover.size(); ++i) {
    C_PicturesMover* p = m->c_picturesMover[i].get();
    GameObject* frame = wall->mh_targetCollider[i].get();
    // The frame must be showing and the wall's IEMove finished before the frame's position is
    // read; a drag aimed at a moving wall would land beside it.
    if (!w.WaitUntil(
            [&] { return p->_activ && frame->activeSelf() && !wall->IsRoutineRunning("IEMove"); },
            4))
      return false;
    if (!DragUntil(w, p->transform()->position(),
                   frame->transform()->Find(p->gameObject()->name)->position(),
                   [&] { return !p->_activ && !p->IsRoutineRunning("IEUsed"); }))
      return false;
  }
  return true;
}

bool PlayTrash(World& w) {
  auto* m = Manager<C_TrashMananger>(E_Level::trash);
  if (!m || !w.WaitUntil([&] { return AllActive(m->c_trashMover); }, 3)) return false;
  for (auto& s : m->c_trashMover) {
    // This is checked before each piece, not just once: a currentId of -1 and no running
    // IEStartGame are required before the next one is pressed.
    if (!w.WaitUntil([&] { return m->currentId == -1 && !m->IsRoutineRunning("IEStartGame"); }, 2))
      return false;
    // The release is 1.4 above the bin's own position, so a bin at y = -3 is aimed at y = -1.6.
    if (!DragUntil(w, s->transform()->position(), m->thungRacTf->position() + vec3(0, 1.4f, 0),
                   [&] { return !s->_activ && !s->IsRoutineRunning("IEUsed"); }))
      return false;
  }
  return true;
}

// The room tests below name levels only, so a chore listed there needs its play registered under
// that level's name.
CHORE_WIN(shoes, PlayShoes);
CHORE_WIN(tv, PlayTV);
CHORE_WIN(sofa, PlaySofa);
CHORE_WIN(books, PlayBooks);
CHORE_WIN(tableCabinet, PlayDesk);
CHORE_WIN(pictures, PlayPictures);
CHORE_WIN(trash, PlayTrash);

}  // namespace

TEST(RoomsFromTheHouse, TheCabinetIsCompleted) {
  // The empty list means that nothing is stored as done beforehand: the four chores listed are all
  // played.
  chore_wins::PlayRoomFromTheHouse(
      RoomId::Canbinet, {},
      {E_Level::books, E_Level::pictures, E_Level::tableCabinet, E_Level::trash});
}

// The window is the kitchen group's chore (its own tests play it); stored as done here.
TEST(RoomsFromTheHouse, TheLivingRoomIsCompleted) {
  // The window goes in the list of chores already done, so the room can complete with only three
  // played.
  chore_wins::PlayRoomFromTheHouse(RoomId::Room, {E_Level::window},
                                   {E_Level::tv, E_Level::shoes, E_Level::sofa});
}

namespace {

// The room goes with the level because the house is booted into it, and the chore is then opened
// from its spot there.
struct Leave {
  E_Level level;
  RoomId room;
};

}  // namespace

// Left half done through the return button, an item still gliding home (the TV with its player
// on): the spot stays dirty, the layout is gone and nothing of the chore is heard in the house.
class LeftHalfDone : public ::testing::TestWithParam<Leave> {};

TEST_P(LeftHalfDone, TheSpotStaysDirtyAndTheHouseQuiet) {
  World w(ChorePlay::Portrait(1));
  DevLevel::LoadPlayerData();
  // The room has to be set before the boot, and after the player's data is loaded.
  DataManager::GameConfig()->FTUE_Room = ToString(GetParam().room);
  ASSERT_TRUE(house_play::BootHouse(w));
  const E_Level level = GetParam().level;
  ASSERT_TRUE(house_play::OpenFromSpot(w, level));
  w.Advance(2);  // every item has come in
  if (level == E_Level::tv) {
    auto* m = Manager<C_TVMananger>(E_Level::tv);
    // The discs go in first, as PlayTV does it, so that the tap on the button starts the player.
    ASSERT_TRUE(PlayTVDiscs(w, m));
    w.Tap(m->c_dvdButton->transform()->position());
    // Only 0.2 s pass after the tap, so the chore is left with the player running and before its
    // win is stored, which the checks below rely on.
    w.Advance(0.2f);
    // With the player's sound setting off there is nothing to hear, so the check then passes
    // without a playing source.
    ASSERT_TRUE(C_SaundMananger::mc_this->keepInLevelFromActive->isPlaying() ||
                !PlayerData::Sound());
  } else {
    // Some item carried off and let go over nothing: it glides home as the child leaves.
    Level* l = house_play::OpenLevel(level);
    ASSERT_NE(l, nullptr);
    // Any draggable item will do, so the first one found under the layout is taken, whatever the
    // chore.
    DragFlow* item = l->GetComponentInChildren<DragFlow>();
    ASSERT_NE(item, nullptr);
    w.Press(item->transform()->position());
    w.MoveTo(vec3(0, 3.8f, 0), 6);
    w.Release();
  }
  // The return button may not take taps yet; a tap before it is active could be lost and the wait
  // for the house would then fail.
  ASSERT_TRUE(
      w.WaitUntil([] { return C_ReturnButton::mc_thic && C_ReturnButton::mc_thic->_activ; }, 2));
  house_play::TapUI(w, C_ReturnButton::mc_thic->btnReturn.get());
  // No end-of-level screen is set up in this test, since the chore is never won; the button alone
  // has to bring the house back.
  ASSERT_TRUE(w.WaitUntil(house_play::Interactive, 8));
  EXPECT_FALSE(house_play::Spot(level)->_clean);
  EXPECT_FALSE(PlayerData::IsDoneLevel(level));
  // A layout still in the pool would mean that the chore was only covered up and not removed.
  EXPECT_EQ(house_play::OpenLevel(level), nullptr);
  EXPECT_FALSE(ChorePlay::AnyChoreVoicePlaying());
  // Errors and exceptions are logged at separate levels, so both counts are added.
  EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception), 0);
}

// The last argument names each case after its level. GoogleTest needs these names to be unique, so
// a level can appear only once in the list.
INSTANTIATE_TEST_SUITE_P(Chores, LeftHalfDone,
                         ::testing::Values(Leave{E_Level::tv, RoomId::Room},
                                           Leave{E_Level::sofa, RoomId::Room},
                                           Leave{E_Level::books, RoomId::Canbinet},
                                           Leave{E_Level::pictures, RoomId::Canbinet},
                                           Leave{E_Level::tableCabinet, RoomId::Canbinet},
                                           Leave{E_Level::trash, RoomId::Canbinet}),
                         [](const auto& info) { return ToString(info.param.level); });
