// Singleton bases for new components: one instance of T reachable through T::Instance(),
// created on demand as a new object named by the type when none exists.
//   LazySingleton<T>            survives scene loads; a second object destroys itself
//   PersistentLazySingleton<T>  only on-demand instances survive; a second component goes
//   SimpleSingleton<T>          the newest instance wins
// Once the registered lazy instance is destroyed (at quit), Instance() gives null for good.
#pragma once
#include <string>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace singleton_detail {
template <class T>
struct State {
  static bool Register() {
    return engine::StaticResets::Add([] {
      instance.Reset();
      singletonDestroyed = false;
    });
  }
  static inline engine::Ref<T> instance;
  static inline bool singletonDestroyed = false;
  static inline bool resetRegistered = Register();
};
std::string TypeName(const std::type_info& t);
}  // namespace singleton_detail

template <class T, bool Persistent>
class LazySingletonBase : public engine::Behaviour {
  using S = singleton_detail::State<T>;

 public:
  static T* Instance() {
    (void)S::resetRegistered;
    if (S::singletonDestroyed) {
      engine::Log::Warning(
          "[Singleton] Singleton was already destroyed by quiting game. Returning null");
      return nullptr;
    }
    if (!S::instance) {
      auto* g = engine::GameObject::Create(singleton_detail::TypeName(typeid(T)));
      T* t = g->AddComponent<T>();  // registers itself in Awake
      S::instance = t;
      if (Persistent) engine::DontDestroyOnLoad(g);
    }
    return S::instance.get();
  }

  void Awake() override {
    (void)S::resetRegistered;
    if (!S::instance && !S::singletonDestroyed) {
      S::instance = static_cast<T*>(this);
      if (!Persistent) engine::DontDestroyOnLoad(gameObject());
      OnSingletonAwake();
    } else if (S::instance.get() != static_cast<T*>(this)) {
      if (Persistent)
        engine::Destroy(this);
      else
        engine::Destroy(gameObject());
    }
  }
  void OnDestroy() override {
    if (S::instance.get() == static_cast<T*>(this)) {
      S::singletonDestroyed = true;
      S::instance.Reset();
    }
  }

 protected:
  virtual void OnSingletonAwake() {}
};

template <class T>
using LazySingleton = LazySingletonBase<T, false>;
template <class T>
using PersistentLazySingleton = LazySingletonBase<T, true>;

template <class T>
class SimpleSingleton : public engine::Behaviour {
  using S = singleton_detail::State<T>;

 public:
  static T* Instance() {
    (void)S::resetRegistered;
    if (!S::instance) {
      auto* g = engine::GameObject::Create(singleton_detail::TypeName(typeid(T)));
      S::instance = g->AddComponent<T>();
    }
    return S::instance.get();
  }
  void Awake() override { S::instance = static_cast<T*>(this); }
};
