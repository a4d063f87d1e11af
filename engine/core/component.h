// Component: what objects are made of. Behaviour: a component with an enabled flag and the
// lifecycle calls (Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy, the
// application and pointer calls), routines and delayed calls by name.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  std::string DebugName() const override;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // The name the type was registered under (empty for an unregistered type).
  std::string TypeName() const;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);  // runs OnEnable / OnDisable when it matters
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseUpAsButton() {}

  // Routines owned by this behaviour (engine/core/routine.h).
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(const std::string& name, Routine routine);
  void StopRoutine(const std::string& name);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;

  // Delayed calls by name, in scaled time; cancelled with the behaviour.
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

  // Lifecycle bookkeeping, for the engine.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  size_t updateIndex_ = SIZE_MAX;
};

}  // namespace engine
