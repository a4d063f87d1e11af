/*
 * Registers each object in a slot table on construction and frees the slot on destruction, raising
 * its generation so that older handles stop resolving. Freed slots are reused, last freed first.
 */
#include "engine/core/object.h"

namespace engine {
namespace {
struct Slot {
  Object* ptr = nullptr;
  uint32_t gen = 1;
};
// Slot 0 is the null slot and never used.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
int g_nextId = 1;
size_t g_live = 0;
}  // namespace

Object::Object() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[slot_].ptr = this;
  gen_ = slots[slot_].gen;
  instanceId_ = g_nextId++;
  ++g_live;
}

Object::~Object() {
  auto& s = Slots()[slot_];
  s.ptr = nullptr;
  // A handle to slot 3, generation 1, finds generation 2 after this and resolves to null, even
  // once a new object takes the slot.
  ++s.gen;
  FreeSlots().push_back(slot_);
  --g_live;
}

Object* Object::Resolve(uint32_t slot, uint32_t gen) {
  if (slot == 0) return nullptr;
  auto& slots = Slots();
  if (slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.gen == gen ? s.ptr : nullptr;
}

size_t Object::LiveCount() { return g_live; }

}  // namespace engine
