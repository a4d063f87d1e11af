// SlotColumn: the column of four slots that items wait in beside their target (the fridge's
// food, the dish rack's dishes). Four items drawn at random are dealt to the slots; each placed
// item frees its slot, the rest close up in slot order and one not yet shown takes the last
// place. An item slides only up and down into its slot, so the slots stand in one column with
// the holders below them. Items have StartGame() and AcrivDishes(slot), which sends them to a
// slot.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "house/toolkit/mover_kit.h"

namespace SlotColumn {

template <class T>
using List = std::vector<engine::Ref<T>>;
using Slots = std::vector<engine::Ref<engine::Transform>>;

// Every item started and waiting (`all`), then four of them dealt to the slots (`used`, by
// slot; `dealt` the slots in order).
template <class T>
void Deal(const List<T>& items, const Slots& slots, List<T>& all, List<T>& used, Slots& dealt) {
  all.clear();
  used.clear();
  dealt.clear();
  for (auto& p : items) {
    all.push_back(p);
    if (p) p->StartGame();
  }
  for (size_t i = 0; i < 4 && i < slots.size() && !all.empty(); ++i) {
    const int k = engine::Random::Range(0, static_cast<int>(all.size()));
    used.push_back(all[size_t(k)]);
    if (all[size_t(k)]) all[size_t(k)]->AcrivDishes(slots[i].get());
    all.erase(all.begin() + k);
    dealt.push_back(slots[i]);
  }
}

// The placed item leaves its slot; one more is drawn while any wait; all shown are sent to
// their slot again (those in place get a slide of zero length).
template <class T>
void Refill(T* placed, List<T>& all, List<T>& used, const Slots& dealt) {
  auto it = std::find_if(used.begin(), used.end(),
                         [placed](const engine::Ref<T>& p) { return p.get() == placed; });
  if (it != used.end()) used.erase(it);
  if (!all.empty()) {
    const int k = engine::Random::Range(0, static_cast<int>(all.size()));
    used.push_back(all[size_t(k)]);
    all.erase(all.begin() + k);
  }
  for (size_t i = 0; i < used.size() && i < dealt.size(); ++i)
    if (used[i]) used[i]->AcrivDishes(dealt[i].get());
}

// An item sent to its slot again (AcrivDishes, at the deal and after each refill), its slot
// already stored. One held (it glides back to the new slot if it misses) or placed (it flies or
// has landed) keeps its place; any other gives up its glide back or an earlier slide for
// `slide`, its routine into the slot.
template <class T>
void SendToSlot(T* item, bool heldOrPlaced, engine::Routine (T::*slide)()) {
  if (heldOrPlaced) return;
  item->StopRoutine("IEReturn");
  item->StopRoutine("IEActiv");
  item->StartRoutine("IEActiv", (item->*slide)());
}

// The slide into a slot: world y along `y` (keys rewritten: from here to the slot) at the rate,
// x and z kept.
inline engine::Routine SlideTo(engine::Transform* tf, engine::Transform* slot,
                               engine::AnimationCurve& y, float rate) {
  MoverKit::SetKey(y, 0, 0, tf->position().y);
  MoverKit::SetKey(y, 1, 1, slot ? slot->position().y : tf->position().y);
  co_await MoverKit::Motion(rate, [tf, &y](float t) {
    const engine::vec3 p = tf->position();
    tf->SetPosition({p.x, y.Evaluate(t), p.z});
  });
}

}  // namespace SlotColumn
