// Helpers for the SDK stand-in tests: a thread-safe note of what arrived, where and when.
#pragma once
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_queue.h"
#include "engine/core/time.h"
#include "engine/sdk/sdk_threads.h"

namespace sdktest {

struct Arrival {
  std::string what;
  bool onMain;
  std::thread::id thread;
  int frame;  // Time::frameCount when it arrived on the main thread, -1 elsewhere
};

// Callbacks note themselves here from whatever thread they run on.
class Arrivals {
 public:
  void Note(const std::string& what) {
    bool main = engine::IsMainThread();
    std::lock_guard<std::mutex> lock(m_);
    list_.push_back({what, main, std::this_thread::get_id(), main ? engine::Time::frameCount : -1});
  }
  std::vector<Arrival> list() const {
    std::lock_guard<std::mutex> lock(m_);
    return list_;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& a : list()) out.push_back(a.what);
    return out;
  }
  size_t size() const { return list().size(); }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_);
    list_.clear();
  }

 private:
  mutable std::mutex m_;
  std::vector<Arrival> list_;
};

// Waits for the workers, so what they delivered is visible to the test.
inline void Settle() { engine::sdk::SdkThreads::Settle(); }

}  // namespace sdktest
