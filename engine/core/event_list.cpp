/*
 * Runs the calls wired into a list, copies them with an instantiated tree and reads them from
 * layout JSON. Loading checks an entry's type, method and argument against the type registry at
 * once, but hands object references to the loader, which fills them in through callbacks once the
 * tree exists. Invoking looks the method up again by name, so calls built in code take the same
 * path as loaded ones.
 */
#include "engine/core/event_list.h"

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {

void EventList::Invoke() const {
  // Copies: a call may change this list (a panel that rewires its own button).
  std::vector<EventCall> calls = this->calls;
  for (const EventCall& c : calls) {
    // The target is read just before its own call, so one destroyed by an earlier call in the list
    // is skipped.
    Component* target = c.target.get();
    if (!target) continue;  // its object was destroyed: nothing to call
    // An empty type falls back to the target's runtime class, not to Component.
    const ComponentType* type =
        c.type.empty() ? TypeRegistry::Find(typeid(*target)) : TypeRegistry::Find(c.type);
    std::function<void(Component&, const EventArg&)> fn;
    if (type)
      if (auto m = type->methods.find(c.method); m != type->methods.end()) fn = m->second;
    if (!fn) {  // a call made in code with a wrong name: layouts are checked when they load
      Log::Error("EventList: " + target->DebugName() + " has no registered method '" + c.method +
                 "'");
      continue;
    }
    GuardedDescribed([&] { return target->DebugName() + " " + c.method; },
                     [&] { fn(*target, c.arg); });
  }
  // Copied only after the wired calls have run: a listener they add still runs in this Invoke,
  // while one added by a listener waits for the next.
  std::vector<std::function<void()>> listeners = listeners_;
  for (auto& fn : listeners) Guarded("EventList listener", fn);
}

void CopyField(const EventList& src, EventList& dst, const CopyContext& ctx) {
  dst.calls = src.calls;
  // Remap returns its input when that lies outside the copied tree, so calls to outside objects
  // keep their target and null stays null.
  for (EventCall& c : dst.calls) {
    c.target = Ref<Component>(static_cast<Component*>(ctx.Remap(c.target.get())));
    c.arg.object = Ref<Object>(ctx.Remap(c.arg.object.get()));
  }
}

namespace {
using Kind = EventArg::Kind;

const char* KindName(Kind k) {
  switch (k) {
    case Kind::None:
      return "no argument";
    case Kind::Int:
      return "an integer";
    case Kind::Float:
      return "a number";
    case Kind::Bool:
      return "a bool";
    case Kind::String:
      return "a string";
    case Kind::Object:
      return "an object reference";
  }
  return "?";
}

void LoadArg(const nlohmann::json& j, const MethodArg& want, EventCall& call, LoadContext& ctx) {
  EventArg& a = call.arg;
  a.kind = want.kind;
  bool ok = false;
  switch (want.kind) {
    case Kind::None:
      break;
    case Kind::Int:
      // With a table of Single, Additive, the string "Additive" gives i = 1 and the number 1 is
      // accepted as it is, but 7 has no name and fails. Without a table any integer will do, and
      // strings fall through to the error at the end.
      if (j.is_number_integer()) {
        a.i = j.get<long long>();
        ok = !want.enumNames || want.enumNames->NameOf(a.i);
      } else if (j.is_string() && want.enumNames) {
        const long long* v = want.enumNames->ValueOf(j.get<std::string>());
        if (v) a.i = *v;
        ok = v != nullptr;
      }
      if (!ok && want.enumNames)
        ctx.Fail(j.dump() + " is not a " + want.enumNames->type + " (" + want.enumNames->List() +
                 ")");
      a.f = static_cast<float>(a.i);
      break;
    case Kind::Float:
      ok = j.is_number();
      if (ok) a.f = j.get<float>();
      break;
    case Kind::Bool:
      ok = j.is_boolean();
      if (ok) a.b = j.get<bool>();
      break;
    case Kind::String:
      ok = j.is_string();
      if (ok) a.s = j.get<std::string>();
      break;
    case Kind::Object:
      ok = true;
      // Null leaves the reference empty. Otherwise the callback writes into this call's argument
      // later, so the call must stay at its address until references are resolved.
      if (!j.is_null())
        ctx.DeferReference(j, typeid(Object), want.accepts,
                           [&a](Object* o) { a.object = Ref<Object>(o); });
      break;
  }
  if (!ok) ctx.Fail("method " + call.method + " takes " + KindName(want.kind));
}
}  // namespace

void LoadField(const nlohmann::json& j, EventList& out, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list of calls [{\"target\", \"type\", \"method\"}]");
  out.calls.clear();
  // Sized once up front: the deferred callbacks hold references to these elements, and growing the
  // vector later would move them.
  out.calls.resize(j.size());
  const std::string field = ctx.field;
  for (size_t i = 0; i < j.size(); ++i) {
    // Errors then name the entry, such as calls[2]; the plain field name is put back after the
    // loop.
    ctx.field = field + "[" + std::to_string(i) + "]";
    const nlohmann::json& e = j[i];
    EventCall& call = out.calls[i];
    if (!e.is_object()) ctx.Fail("expected a call {\"target\", \"type\", \"method\"}");
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "target" && it.key() != "type" && it.key() != "method" && it.key() != "arg")
        ctx.Fail("unknown key \"" + it.key() + "\" in a call");
    for (const char* k : {"target", "type", "method"})
      if (!e.contains(k) || !e[k].is_string())
        ctx.Fail(std::string("a call needs a \"") + k + "\" string");
    call.type = e["type"].get<std::string>();
    call.method = e["method"].get<std::string>();
    const ComponentType* type = TypeRegistry::Find(call.type);
    if (!type) ctx.Fail("unknown component type \"" + call.type + "\"");
    auto m = type->methodArgs.find(call.method);
    if (m == type->methodArgs.end())
      ctx.Fail(call.type + " has no registered method \"" + call.method + "\"");
    // An arg for a method that takes none fails, even a null one, while a method that takes an
    // object needs an explicit null to get no object.
    if (e.contains("arg")) {
      if (m->second.kind == Kind::None) ctx.Fail("method " + call.method + " takes no argument");
      LoadArg(e["arg"], m->second, call, ctx);
    } else if (m->second.kind != Kind::None) {
      ctx.Fail("method " + call.method + " takes " + KindName(m->second.kind) + " (\"arg\")");
    }
    nlohmann::json ref = {{"path", e["target"]}, {"type", call.type}};
    ctx.DeferReference(
        ref, typeid(Component), [](Object* o) { return dynamic_cast<Component*>(o) != nullptr; },
        [&call](Object* o) { call.target = Ref<Component>(static_cast<Component*>(o)); });
  }
  ctx.field = field;
}

}  // namespace engine
