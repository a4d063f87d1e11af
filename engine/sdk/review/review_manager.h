// The store's in-app review flow: request the flow, then launch it with what the request
// gave. Both answer on the main thread; a routine can wait for them with co_await.
//
//   ReviewManager manager;
//   auto request = manager.RequestReviewFlow();
//   co_await request;
//   if (request.Error() != ReviewErrorCode::NoError) { ... }
//   auto launch = manager.LaunchReviewFlow(request.GetResult());
//   co_await launch;
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/async_operation.h"
#include "engine/core/routine.h"
#include "engine/sdk/sdk_event.h"

namespace engine::sdk::review {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, InvalidRequest, ErrorUnknown };
std::string ToString(ReviewErrorCode e);

// What a successful request gives; it launches one flow.
class PlayReviewInfo {
 public:
  explicit PlayReviewInfo(int id) : id_(id) {}
  int id() const { return id_; }

 private:
  int id_;
};

struct VoidResult {};

template <class T, class E>
class PlayAsyncOperation {
  struct State {
    T result{};
    E error{};
    Event<> completed;
  };

 public:
  PlayAsyncOperation() : s_(std::make_shared<State>()) {}
  bool IsDone() const { return op_.isDone(); }
  bool IsSuccessful() const { return IsDone() && s_->error == E{}; }
  E Error() const { return s_->error; }
  const T& GetResult() const { return s_->result; }
  Event<>& Completed() const { return s_->completed; }  // raised on the main thread
  const AsyncOperation& operation() const { return op_; }

  // The stand-in's side (main thread).
  void Finish(T result, E error) const {
    if (IsDone()) return;
    s_->result = std::move(result);
    s_->error = error;
    op_.state()->isDone = true;
    op_.state()->progress = 1;
    s_->completed.Invoke();
  }

 private:
  std::shared_ptr<State> s_;
  AsyncOperation op_;
};

template <class T, class E>
AsyncAwaiter operator co_await(const PlayAsyncOperation<T, E>& op) {
  return {op.operation().state()};
}

class ReviewManager {
 public:
  PlayAsyncOperation<std::shared_ptr<PlayReviewInfo>, ReviewErrorCode> RequestReviewFlow();
  // An info that is missing or already used ends with InvalidRequest.
  PlayAsyncOperation<VoidResult, ReviewErrorCode> LaunchReviewFlow(
      std::shared_ptr<PlayReviewInfo> reviewInfo);
};

}  // namespace engine::sdk::review
