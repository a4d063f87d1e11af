// Event: an SDK event that game code subscribes to, as the phone SDKs offer them
// (`ad.OnAdPaid += handler`). Thread-safe: handlers are added on the main thread and raised
// on whatever thread the SDK answers on. Adding returns a token for removal, since a
// std::function cannot be compared.
#pragma once
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/guard.h"

namespace engine::sdk {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler h) {
    std::lock_guard<std::mutex> lock(mutex_);
    int token = ++last_;
    handlers_.emplace_back(token, std::move(h));
    return token;
  }
  void Remove(int token) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(handlers_, [token](const auto& p) { return p.first == token; });
  }
  int operator+=(Handler h) { return Add(std::move(h)); }
  void operator-=(int token) { Remove(token); }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.clear();
  }
  bool empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_.empty();
  }
  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_.size();
  }

  // Every handler in subscription order; a throwing handler is logged and the rest still run.
  void Invoke(Args... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      copy = handlers_;
    }
    for (auto& [token, h] : copy) Guarded("sdk event handler", [&] { h(args...); });
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int last_ = 0;
};

}  // namespace engine::sdk
