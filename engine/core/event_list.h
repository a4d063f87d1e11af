// EventList: the scene-wired actions of a button or a panel, as a scene editor wires them:
// a list of (target component, registered method name, optional argument), plus listeners
// added in code. Invoke calls them in order, each guarded.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

struct EventCall {
  Ref<Component> target;
  std::string type;  // the registered type whose method it is (empty: the target's own type)
  std::string method;
  EventArg arg;
};

class EventList {
 public:
  std::vector<EventCall> calls;  // from the layout
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke() const;  // the layout's calls, then the code's listeners

 private:
  std::vector<std::function<void()>> listeners_;
};

// Instantiate copies the wired calls (targets rewritten into the copy), never the listeners.
void CopyField(const EventList& src, EventList& dst, const CopyContext& ctx);
// [{"target": "path/to/object", "type": "C_Panel", "method": "Show", "arg": 3}, ...]; the method
// must be registered (ENGINE_METHODS) and the argument must fit what it takes.
void LoadField(const nlohmann::json& j, EventList& out, LoadContext& ctx);

}  // namespace engine
