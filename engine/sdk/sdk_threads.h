// SdkThreads: where the SDK stand-ins deliver their answers.
//
// A phone SDK answers on its own threads. Each stand-in owns one Worker, a real thread that
// runs posted jobs in order; callbacks the game may receive off the main thread run there.
// Answers that the game asked for on the main thread go through the engine's MainQueue.
// Scripted delays wait on the steady clock (simulated time in headless runs).
//
// Engine::Tick settles the workers before it drains the main queue (frame step 2): a worker
// job posted in one frame has run before the next frame's step 2, so tests stay
// deterministic while the job still overlaps the rest of its own frame.
#pragma once
#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine::sdk {

class Worker {
 public:
  explicit Worker(std::string name);
  ~Worker();  // stops and joins
  Worker(const Worker&) = delete;

  void Post(std::function<void()> job);  // any thread; started lazily
  void Settle();                         // waits until every posted job has run
  void Stop();                           // drops what has not started, joins the thread
  bool IsThisThread() const;
  const std::string& name() const { return name_; }

 private:
  void Run();
  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id id_;
};

class SdkThreads {
 public:
  static Worker& AdMob();      // ad events, load callbacks, the native-ads add-on
  static Worker& Ump();        // consent completions
  static Worker& Firebase();   // task continuations asked for with ContinueWith
  static Worker& AppsFlyer();  // conversion listener calls

  static void Settle();    // every worker; the frame's SdkSettle step, before step 2's queue
  static void StopAll();   // engine reset: nothing of a run reaches the next
  static bool OnWorker();  // the calling thread is one of the workers

  // Runs fn on the main thread, not before `seconds` of steady time from now (0: the next
  // queue drain). Safe from any thread; from a worker the delay counts from the next frame.
  static void After(double seconds, std::function<void()> fn);
  // From a main-thread answer: fn on the worker, or at once on this (main) thread.
  static void Deliver(Worker& worker, bool onMainThread, std::function<void()> fn);
  // Steady seconds for records: the clock on the main thread, the current frame's time on
  // a worker (the clock source belongs to the main thread).
  static double Now();
  // The device's local date and time, read the same way (the frame's on a worker).
  static std::time_t LocalNow();
};

}  // namespace engine::sdk
