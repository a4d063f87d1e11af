// Object and Ref<T>: every engine object has a slot in one registry; a Ref is a generational
// handle (slot + generation) that tests false once its object is gone.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  virtual std::string DebugName() const { return name; }

  std::string name;

  // Registry access for Ref; not for game code.
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }
  static Object* Resolve(uint32_t slot, uint32_t gen);
  static size_t LiveCount();

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
  int instanceId_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit, like assigning a reference in the scene editor
    if (p) {
      slot_ = static_cast<const Object*>(p)->slot();
      gen_ = static_cast<const Object*>(p)->generation();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return static_cast<T*>(Object::Resolve(slot_, gen_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void Reset() { slot_ = gen_ = 0; }

  // The same object seen as another type, or an empty Ref when it is not one.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace engine
