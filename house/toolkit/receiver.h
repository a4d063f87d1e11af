// Receiver<I>: a link to whatever implements a report interface (a chore manager), that goes
// empty once its object is gone, like a Ref.
#pragma once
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

 private:
  engine::Ref<engine::Object> owner_;
  I* ptr_ = nullptr;
};
