// The layout checker's rule for the books chore: at least four books and the four slots, every
// book linked to its manager, holder and place, the curves' key counts, and that a book dropped
// on its own place lands while one dropped on another's does not.
#include <map>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_book_mananger.h"
#include "chores/kitchen_room_cabinet/c_book_mover.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Works in two passes: the first checks links, counts and names book by book, the second tries the
// drops, which need all of those in place.
void CheckBooks(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_BookMananger>();
  if (m->c_book.size() < C_BookMananger::kSlots)
    r.Add(at, "the books chore needs at least four books");
  if (m->mh_point.size() != C_BookMananger::kSlots) r.Add(at, "the row needs exactly four slots");
  for (auto& p : m->mh_point)
    if (!p) r.Add(at, "a slot of mh_point is not set");
  if (!m->tuSachTf) r.Add(at, "C_BookMananger.tuSachTf (the bookcase) is not set");
  std::vector<C_BookMover*> books;
  for (auto& ref : m->c_book) {
    C_BookMover* b = ref.get();
    if (!b) {
      r.Add(at, "a book of c_book is not set");
      continue;
    }
    GameObject* g = b->gameObject();
    books.push_back(b);
    if (b->c_bookMananger.get() != m)
      r.Add(g, "C_BookMover.c_bookMananger is not the chore's manager");
    if (!b->mh_parent || !b->c_target) r.Add(g, "its holder or its place is not set");
    if (!b->boxCollider) r.Add(g, "a book needs a BoxCollider (its size spans the probe)");
    if (!b->mh_spriteRenderer || b->ms_sprite.size() != 2)
      r.Add(g, "a book needs its renderer and two pictures");
    if (!b->mh_ray || !LayoutRules::Inside(b->mh_ray.get(), g))
      r.Add(g, "mh_ray must be the book or a child");
    // The counts follow how the mover writes its curves: IEActiv, for one, rewrites keys 0 and 1
    // of ac_startX by index.
    if (b->ac_startX.length() != 2 || b->ac_returnX.length() != 2 || b->ac_returnY.length() != 2 ||
        b->usedX.length() != 2 || b->usedY.length() != 3)
      r.Add(g, "ac_startX, ac_returnX, ac_returnY and usedX need 2 keys, usedY 3");
    // The drop probe finds the place by the book's own name. With no such collider placeOf would
    // have no first element, and with two it would not be clear which one is the place.
    if (b->c_target && LayoutRules::CollidersNamed(b->c_target->gameObject(), g->name).size() != 1)
      r.Add(g, "under its place there must be exactly one collider named " + g->name);
  }
  // Compared with the count on entry, since the report is handed in from outside. Past this point
  // c_target, the renderer and the named collider are known to exist, so placeOf can use them
  // untested.
  if (r.problems.size() != before) return;

  std::map<const C_BookMover*, std::string> path;
  for (C_BookMover* b : books) path[b] = b->gameObject()->Path();
  // Aims at the collider that bears the book's name, which may sit on a child of c_target, and not
  // at c_target itself.
  auto placeOf = [](C_BookMover* b) {
    return LayoutRules::CollidersNamed(b->c_target->gameObject(), b->gameObject()->name)[0]
        ->transform()
        ->position();
  };
  for (C_BookMover* b : books) {
    if (!LayoutRules::ProbeReaches(*b, placeOf(b)))
      r.Add(path[b], "dropped on its place, no probe ray meets the place first");
    // Tries each pair both ways: 6 books make 30 such drops besides the 6 on their own places.
    for (C_BookMover* o : books)
      if (o != b && LayoutRules::ProbeReaches(*b, placeOf(o)))
        r.Add(path[b], "it also lands in the place of " + o->gameObject()->name);
  }
}

}  // namespace

LAYOUT_RULE(C_BookMananger, CheckBooks);
