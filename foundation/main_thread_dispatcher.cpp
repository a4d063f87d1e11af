/*
 * Carries work from any thread to the main thread through one locked queue. Enqueue wraps a plain
 * action in a routine and stores a closure; Update of the live dispatcher later runs each closure,
 * which starts its routine on that dispatcher. Awake and OnDestroy keep instance pointing at a
 * single live object, while the queue lives outside it, so work queued from another thread before
 * a dispatcher exists waits for one.
 */
#include "foundation/main_thread_dispatcher.h"

#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"

engine::Ref<MainThreadDispatcher> MainThreadDispatcher::instance;

namespace {
// The queue outlives any one dispatcher; the lock is re-entrant so an item may enqueue more
// while the drain holds it.
std::recursive_mutex g_lock;
std::deque<std::function<void()>>& Queue() {
  // Never deleted, so a thread that enqueues during process exit still finds a live deque.
  static auto* q = new std::deque<std::function<void()>>();
  return *q;
}
const char* kMissing =
    "MainThreadDispatcher could not find the MainThreadDispatcher object. Please ensure you have "
    "added the MainThreadDispatcher Prefab from the shared Resources to your scene.";
}  // namespace

ENGINE_STATIC_RESET(MainThreadDispatcher, {
  MainThreadDispatcher::instance.Reset();
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  Queue().clear();
});

void MainThreadDispatcher::CreateAtStartup() {
  if (!IsExist()) engine::Log::Error(kMissing);
}

bool MainThreadDispatcher::IsExist() {
  if (instance) return true;
  if (!engine::IsMainThread()) return false;  // objects are made on the main thread only
  try {
    if (engine::GameObject* tmpl = engine::Resources::LoadTemplate("MainThreadDispatcher")) {
      engine::GameObject* g = engine::Instantiate(tmpl);
      if (!instance && g) instance = g->GetComponent<MainThreadDispatcher>();
    }
  } catch (...) {
    engine::LogCaughtException("MainThreadDispatcher.IsExist", std::current_exception());
  }
  return static_cast<bool>(instance);
}

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
  if (engine::IsMainThread() && !IsExist()) throw std::runtime_error(kMissing);
  if (!routine.handle()) return;
  // std::function copies its callable, so the copies share one routine, which is moved out when
  // the item runs.
  auto shared = std::make_shared<engine::Routine>(std::move(routine));
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  Queue().push_back([shared] {
    if (MainThreadDispatcher* d = instance.get()) d->StartRoutine(std::move(*shared));
  });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (engine::IsMainThread() && !IsExist()) throw std::runtime_error(kMissing);
  if (!action) return;
  Enqueue(ActionWrapper(std::move(action)));
}

size_t MainThreadDispatcher::Pending() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  return Queue().size();
}

// The action is taken by value so that it lives in the coroutine frame; a reference could dangle
// once Enqueue returns.
engine::Routine MainThreadDispatcher::ActionWrapper(std::function<void()> action) {
  if (action) action();
  co_await engine::NextFrame{};
}

void MainThreadDispatcher::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void MainThreadDispatcher::OnDestroy() {
  // A duplicate that Awake destroyed must not clear the live instance.
  if (instance.get() == this) instance.Reset();
}

void MainThreadDispatcher::Update() {
  if (instance.get() != this) return;
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  while (!Queue().empty()) {
    auto item = std::move(Queue().front());
    // Popped before it runs, because the item may enqueue more; those run in this same drain, so
    // an action mustn't re-enqueue itself without a condition.
    Queue().pop_front();
    engine::Guarded("MainThreadDispatcher", item);
  }
}

ENGINE_COMPONENT(MainThreadDispatcher);
