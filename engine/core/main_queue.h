// MainQueue: the engine's own main-thread queue, drained at step 2 of every frame. Any thread
// may post; entries with a delay wait on the steady clock (simulated time in headless runs).
#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainQueue {
 public:
  static void Post(std::function<void()> fn);                             // next drain
  static void PostAfter(double steadySeconds, std::function<void()> fn);  // not before then
  static void Drain();  // runs what is due, in posting order; what a call posts waits a frame
  static size_t Pending();
  static void Clear();
};

// Marks the main thread; debug builds assert that engine objects are touched only from it.
void SetMainThread();
bool IsMainThread();

}  // namespace engine

#ifndef NDEBUG
#include <cassert>
#define ENGINE_ASSERT_MAIN_THREAD() assert(::engine::IsMainThread())
#else
#define ENGINE_ASSERT_MAIN_THREAD() ((void)0)
#endif
