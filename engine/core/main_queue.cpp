/*
 * Holds posted calls in one mutex-guarded list and runs the due ones when Drain is called, outside
 * the lock. It also remembers which thread counts as main, in an atomic so that any thread can
 * ask.
 */
#include "engine/core/main_queue.h"

#include <atomic>

#include "engine/core/guard.h"
#include "engine/core/time.h"

namespace engine {
namespace {
struct Entry {
  double due;
  uint64_t order;
  std::function<void()> fn;
};
std::mutex g_mutex;
std::vector<Entry> g_entries;
uint64_t g_order = 0;
std::atomic<std::thread::id> g_main{std::this_thread::get_id()};
}  // namespace

void MainQueue::Post(std::function<void()> fn) { PostAfter(0, std::move(fn)); }

void MainQueue::PostAfter(double seconds, std::function<void()> fn) {
  // A zero or negative delay gives the due time -1, not the current time, so such calls tie and
  // run by their order number.
  double due = seconds > 0 ? Clock::SteadySeconds() + seconds : -1;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_entries.push_back({due, g_order++, std::move(fn)});
}

void MainQueue::Drain() {
  std::vector<Entry> due;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    double now = Clock::SteadySeconds();
    std::vector<Entry> keep;
    // Due entries move out under the lock and the rest stay queued; running the calls after it is
    // released lets them post again without deadlock.
    for (auto& e : g_entries) (e.due <= now ? due : keep).push_back(std::move(e));
    g_entries.swap(keep);
  }
  // Entries due at once run in posting order; timed ones by due time, then order.
  std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.due < b.due || (a.due == b.due && a.order < b.order);
  });
  for (auto& e : due) Guarded("MainQueue", e.fn);
}

size_t MainQueue::Pending() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_entries.size();
}

void MainQueue::Clear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_entries.clear();
}

void SetMainThread() { g_main = std::this_thread::get_id(); }
bool IsMainThread() { return g_main.load() == std::this_thread::get_id(); }

}  // namespace engine
