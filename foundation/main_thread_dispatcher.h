// MainThreadDispatcher: the one hand-over from other threads to the main thread. Any thread
// may Enqueue; once per frame the live dispatcher drains the queue on the main thread and
// starts each item as a routine of its own (a plain action runs inside that drain).
#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class MainThreadDispatcher : public engine::Behaviour {
 public:
  static engine::Ref<MainThreadDispatcher> instance;

  // The game creates the dispatcher on the main thread at start-up, before any SDK callback
  // can arrive, so an Enqueue from another thread only ever queues.
  static void CreateAtStartup();

  static void Enqueue(engine::Routine routine);
  static void Enqueue(std::function<void()> action);
  static bool IsExist();  // main thread: creates the dispatcher from its resource if needed
  static size_t Pending();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static engine::Routine ActionWrapper(std::function<void()> action);
};
