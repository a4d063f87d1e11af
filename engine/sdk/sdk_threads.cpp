#include "engine/sdk/sdk_threads.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/main_queue.h"
#include "engine/core/time.h"

namespace engine::sdk {
namespace {
std::atomic<double> g_frameTime{0};
std::atomic<std::time_t> g_frameLocal{0};
ENGINE_STATIC_RESET(sdk_threads, {
  SdkThreads::StopAll();
  g_frameTime = 0;
  g_frameLocal = 0;
});
}  // namespace

Worker::Worker(std::string name) : name_(std::move(name)) {}
Worker::~Worker() { Stop(); }

void Worker::Post(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return;  // the run is ending: nothing new starts
  jobs_.push_back(std::move(job));
  // True for the first job and again after Stop has moved the thread out, so a stopped worker can
  // be used again. The new thread blocks on the mutex held here, so id_ is set before its first
  // job runs.
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Run(); });
    id_ = thread_.get_id();
  }
  wake_.notify_one();
}

void Worker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // The job has left the queue but has not finished; without this flag Settle would see an empty
    // queue and return too early.
    busy_ = true;
    // Jobs run unlocked, so a job may post to its own worker without deadlock.
    lock.unlock();
    Guarded(name_.c_str(), job);
    job = nullptr;  // what the job captured dies on this thread, before idle is announced
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

void Worker::Settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (thread_.joinable() && std::this_thread::get_id() == id_) return;  // would wait for itself
  idle_.wait(lock, [this] { return (jobs_.empty() && !busy_) || !thread_.joinable(); });
}

void Worker::Stop() {
  std::thread t;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) {
      jobs_.clear();
      return;
    }
    if (std::this_thread::get_id() == id_) return;  // a job cannot join its own thread
    stopping_ = true;
    jobs_.clear();
    wake_.notify_all();
    // Moved out under the lock but joined after it is released: Run needs the mutex to see
    // stopping_ and leave its loop.
    t = std::move(thread_);
  }
  t.join();
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
  id_ = {};
  idle_.notify_all();
}

bool Worker::IsThisThread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return thread_.joinable() && std::this_thread::get_id() == id_;
}

Worker& SdkThreads::AdMob() {
  static Worker w("admob worker");
  return w;
}
Worker& SdkThreads::Ump() {
  static Worker w("ump worker");
  return w;
}
Worker& SdkThreads::Firebase() {
  static Worker w("firebase worker");
  return w;
}
Worker& SdkThreads::AppsFlyer() {
  static Worker w("appsflyer worker");
  return w;
}

[[maybe_unused]] static const bool kSettleStep =
    (Engine::SetStep(FrameStep::SdkSettle, [] { SdkThreads::Settle(); }), true);

void SdkThreads::Settle() {
  // The frame's times are refreshed before the wait, so jobs that start during it read this
  // frame's values.
  if (IsMainThread()) {
    g_frameTime = Clock::SteadySeconds();
    g_frameLocal = Clock::LocalNow();
  }
  AdMob().Settle();
  Ump().Settle();
  Firebase().Settle();
  AppsFlyer().Settle();
}

void SdkThreads::StopAll() {
  AdMob().Stop();
  Ump().Stop();
  Firebase().Stop();
  AppsFlyer().Stop();
}

bool SdkThreads::OnWorker() {
  return AdMob().IsThisThread() || Ump().IsThisThread() || Firebase().IsThisThread() ||
         AppsFlyer().IsThisThread();
}

void SdkThreads::After(double seconds, std::function<void()> fn) {
  // Even with no delay fn goes through the queue, so a caller on the main thread returns before it
  // runs.
  if (seconds <= 0) {
    MainQueue::Post(std::move(fn));
  } else if (IsMainThread()) {
    MainQueue::PostAfter(seconds, std::move(fn));
  } else {
    // The steady clock may only be read on the main thread: start the wait from there.
    MainQueue::Post(
        [seconds, fn = std::move(fn)]() mutable { MainQueue::PostAfter(seconds, std::move(fn)); });
  }
}

void SdkThreads::Deliver(Worker& worker, bool onMainThread, std::function<void()> fn) {
  if (!onMainThread) {
    worker.Post(std::move(fn));
  } else if (IsMainThread()) {
    Guarded("sdk callback", fn);
  } else {
    MainQueue::Post(std::move(fn));
  }
}

double SdkThreads::Now() {
  if (IsMainThread()) {
    // Each reading on the main thread also updates what workers see, so their time can be later
    // than the frame's settle step.
    double now = Clock::SteadySeconds();
    g_frameTime = now;
    return now;
  }
  return g_frameTime.load();
}

std::time_t SdkThreads::LocalNow() {
  if (IsMainThread()) {
    std::time_t now = Clock::LocalNow();
    g_frameLocal = now;
    return now;
  }
  return g_frameLocal.load();
}

}  // namespace engine::sdk
