/*
 * Gives behaviours their enable and disable callbacks, and forwards routines to Routines and
 * delayed calls to the Engine. Both are filed under the behaviour's own pointer, which is how the
 * destructor and the cancel calls find them again.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

std::string Component::DebugName() const {
  std::string type = TypeName();
  if (type.empty()) type = "Component";
  return (gameObject_ ? gameObject_->Path() : std::string("?")) + " (" + type + ")";
}

std::string Component::TypeName() const {
  // typeid looks up the dynamic type, so a call from a base destructor no longer finds the derived
  // name.
  const ComponentType* t = TypeRegistry::Find(typeid(*this));
  return t ? t->name : std::string();
}

// Pending routines and delayed calls refer to this object, so they are removed before its memory
// goes.
Behaviour::~Behaviour() {
  Routines::StopAll(this);
  Engine::Get().CancelInvokes(this, nullptr);
  Engine::Get().UnregisterBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The new flag is already stored here; only the callbacks are skipped while the object is
  // inactive or under construction.
  if (!gameObject() || !gameObject()->activeInHierarchy() || Engine::Get().constructing()) return;
  auto who = [this] { return DebugName(); };
  if (on && !enableCalled_) {
    // Set before the callback, so that an OnEnable which disables its own behaviour still gets the
    // matching OnDisable.
    enableCalled_ = true;
    GuardedDescribed(who, [this] { OnEnable(); });
    Engine::Get().QueueStart(this);
  } else if (!on && enableCalled_) {
    enableCalled_ = false;
    GuardedDescribed(who, [this] { OnDisable(); });
  }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return Routines::Start(this, "", std::move(routine));
}
RoutineHandle Behaviour::StartRoutine(const std::string& name, Routine routine) {
  return Routines::Start(this, name, std::move(routine));
}
void Behaviour::StopRoutine(const std::string& name) { Routines::Stop(this, name); }
void Behaviour::StopRoutine(const RoutineHandle& handle) {
  // A handle belonging to another behaviour is ignored.
  if (handle.state() && handle.state()->owner.get() == this) Routines::Stop(handle.state());
}
void Behaviour::StopAllRoutines() { Routines::StopAll(this); }
bool Behaviour::IsRoutineRunning(const std::string& name) const {
  return Routines::IsRunning(this, name);
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  Engine::Get().AddInvoke(
      {this, this, name, Time::time + std::max(delay, 0.0f), -1, std::move(fn)});
}
void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate,
                                std::function<void()> fn) {
  // Clamping the rate at zero keeps a repeating call distinct from the -1 that Invoke passes for a
  // single one.
  Engine::Get().AddInvoke(
      {this, this, name, Time::time + std::max(delay, 0.0f), std::max(rate, 0.0f), std::move(fn)});
}
void Behaviour::CancelInvoke(const std::string& name) { Engine::Get().CancelInvokes(this, &name); }
void Behaviour::CancelInvoke() { Engine::Get().CancelInvokes(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& name) const {
  return Engine::Get().HasInvoke(this, &name);
}
bool Behaviour::IsInvoking() const { return Engine::Get().HasInvoke(this, nullptr); }

}  // namespace engine
