// ValueEventList: a scene event that carries a value. The layout's wired calls run first (each
// with the argument wired in the layout, as scene editors do for static calls), then the
// listeners added in code, which receive the value.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/guard.h"

template <class T>
class ValueEventList {
 public:
  engine::EventList wired;

  void AddListener(std::function<void(T)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(T value) const {
    wired.Invoke();
    auto listeners = listeners_;  // a listener may add or remove others
    for (auto& fn : listeners) engine::Guarded("ValueEventList listener", [&] { fn(value); });
  }

 private:
  std::vector<std::function<void(T)>> listeners_;
};

// Copies and layouts see the wired calls only, like a plain event list.
template <class T>
void CopyField(const ValueEventList<T>& src, ValueEventList<T>& dst,
               const engine::CopyContext& ctx) {
  CopyField(src.wired, dst.wired, ctx);
}
template <class T>
void LoadField(const nlohmann::json& j, ValueEventList<T>& out, engine::LoadContext& ctx) {
  LoadField(j, out.wired, ctx);
}
