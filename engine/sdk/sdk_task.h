// SdkTask<T>: an asynchronous SDK operation, in the shape of the tasks the analytics and
// remote-configuration SDKs return.
//
//   FirebaseApp::CheckAndFixDependenciesAsync().ContinueWith([](SdkTask<DependencyStatus> t) {
//     // on the SDK's worker thread
//   });
//   remote.FetchAsync(hours).ContinueWithOnMainThread([](SdkTask<void> t) {
//     // through the engine's main-thread queue
//   });
//
// IsCompleted is true however the task finished (result, fault or cancel), as in the
// tasks these SDKs hand out.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/main_queue.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk {

enum class TaskStatus {
  Created,
  WaitingForActivation,
  Running,
  RanToCompletion,
  Canceled,
  Faulted
};
std::string ToString(TaskStatus s);

// The fault of a task: one or more inner exceptions.
class AggregateException : public std::exception {
 public:
  explicit AggregateException(std::vector<std::shared_ptr<const std::exception>> inner);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::vector<std::shared_ptr<const std::exception>>& InnerExceptions() const {
    return inner_;
  }
  AggregateException Flatten() const;  // nested aggregates unfolded into one list
  const std::string& Message() const { return message_; }

 private:
  std::vector<std::shared_ptr<const std::exception>> inner_;
  std::string message_;
};

template <class T>
class SdkTask {
  struct Unit {};
  using Value = std::conditional_t<std::is_void_v<T>, Unit, T>;
  struct Continuation {
    bool onMain;
    std::function<void(SdkTask)> fn;
  };
  struct State {
    std::mutex mutex;
    TaskStatus status = TaskStatus::WaitingForActivation;
    std::optional<Value> result;
    std::shared_ptr<const AggregateException> exception;
    std::vector<Continuation> continuations;
    Worker* worker = nullptr;
  };

 public:
  SdkTask() = default;  // an empty task: never completes
  static SdkTask Start(Worker& worker) {
    SdkTask t;
    t.s_ = std::make_shared<State>();
    t.s_->worker = &worker;
    return t;
  }

  TaskStatus Status() const {
    if (!s_) return TaskStatus::Created;
    std::lock_guard<std::mutex> lock(s_->mutex);
    return s_->status;
  }
  bool IsCompleted() const {
    auto st = Status();
    return st == TaskStatus::RanToCompletion || st == TaskStatus::Canceled ||
           st == TaskStatus::Faulted;
  }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  std::shared_ptr<const AggregateException> Exception() const {
    if (!s_) return nullptr;
    std::lock_guard<std::mutex> lock(s_->mutex);
    return s_->exception;
  }
  // The result of a task that ran to completion; otherwise throws its fault (or
  // std::logic_error when it is not finished or was cancelled).
  const Value& Result() const requires(!std::is_void_v<T>) {
    std::lock_guard<std::mutex> lock(s_ ? s_->mutex : dummy());
    if (s_ && s_->status == TaskStatus::RanToCompletion) return *s_->result;
    if (s_ && s_->exception) throw *s_->exception;
    throw std::logic_error("the task has no result");
  }

  // On the SDK's worker thread once the task has finished.
  void ContinueWith(std::function<void(SdkTask)> fn) const { Attach(false, std::move(fn)); }
  // Through the engine's main-thread queue once the task has finished.
  void ContinueWithOnMainThread(std::function<void(SdkTask)> fn) const {
    Attach(true, std::move(fn));
  }

  // The stand-in's side.
  void SetResult(Value v) const { Finish(TaskStatus::RanToCompletion, std::move(v), nullptr); }
  void SetResult() const requires(std::is_void_v<T>) {
    Finish(TaskStatus::RanToCompletion, Unit{}, nullptr);
  }
  void SetException(std::shared_ptr<const AggregateException> e) const {
    Finish(TaskStatus::Faulted, std::nullopt, std::move(e));
  }
  void SetCanceled() const { Finish(TaskStatus::Canceled, std::nullopt, nullptr); }

 private:
  static std::mutex& dummy() {
    static std::mutex m;
    return m;
  }
  void Attach(bool onMain, std::function<void(SdkTask)> fn) const {
    if (!s_) return;
    {
      std::lock_guard<std::mutex> lock(s_->mutex);
      if (s_->status == TaskStatus::WaitingForActivation) {
        s_->continuations.push_back({onMain, std::move(fn)});
        return;
      }
    }
    Run({onMain, std::move(fn)}, false);
  }
  void Finish(TaskStatus st, std::optional<Value> v,
              std::shared_ptr<const AggregateException> e) const {
    if (!s_) return;
    std::vector<Continuation> run;
    {
      std::lock_guard<std::mutex> lock(s_->mutex);
      if (s_->status != TaskStatus::WaitingForActivation) return;  // finishes once
      s_->status = st;
      s_->result = std::move(v);
      s_->exception = std::move(e);
      run.swap(s_->continuations);
    }
    for (auto& c : run) Run(std::move(c), true);
  }
  // A main-thread continuation of a task that finishes on the main thread runs at once;
  // one attached later, or finished elsewhere, waits for the queue.
  void Run(Continuation c, bool finishing) const {
    SdkTask self = *this;
    if (!c.onMain) {
      s_->worker->Post([self, fn = std::move(c.fn)] { fn(self); });
    } else if (finishing && IsMainThread()) {
      Guarded("task continuation", [&] { c.fn(self); });
    } else {
      MainQueue::Post([self, fn = std::move(c.fn)] { fn(self); });
    }
  }

  std::shared_ptr<State> s_;
};

}  // namespace engine::sdk
