// Receiver<I>: the one way an item reports to its chore: a link to whatever implements a small
// report interface (the chore's manager), that goes empty once its object is gone, like a Ref.
// A layout sets it like a reference ("Shoes#C_ShoesMananger"); the linked component must
// implement I. Instantiate points it at the copy.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"
#include "engine/core/object.h"

template <class I>
class Receiver {
 public:
  Receiver() = default;
  Receiver(I* r) { Set(r); }  // NOLINT: assigned like a field
  void Set(I* r) {
    engine::Object* o = dynamic_cast<engine::Object*>(r);
    owner_ = o;
    ptr_ = o ? r : nullptr;
  }
  I* get() const { return owner_ ? ptr_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  engine::Object* object() const { return owner_.get(); }

 private:
  engine::Ref<engine::Object> owner_;
  I* ptr_ = nullptr;
};

template <class I>
void CopyField(const Receiver<I>& src, Receiver<I>& dst, const engine::CopyContext& ctx) {
  dst.Set(dynamic_cast<I*>(ctx.Remap(src.object())));
}

template <class I>
void LoadField(const nlohmann::json& j, Receiver<I>& out, engine::LoadContext& ctx) {
  if (j.is_null()) {
    out.Set(nullptr);
    return;
  }
  ctx.DeferReference(
      j, typeid(I), [](engine::Object* o) { return dynamic_cast<I*>(o) != nullptr; },
      [&out](engine::Object* o) { out.Set(dynamic_cast<I*>(o)); });
}
