// AsyncOperation: progress of a scene load or unload; routines can await it.
#pragma once
#include <functional>
#include <memory>

namespace engine {

struct AsyncOperationState {
  bool isDone = false;
  float progress = 0;
  bool allowSceneActivation = true;
  std::function<void()> completed;
};

class AsyncOperation {
 public:
  // Copies of an operation share one state, so progress written through state() shows in every
  // copy a routine may be holding.
  AsyncOperation() : s_(std::make_shared<AsyncOperationState>()) {}
  bool isDone() const { return s_->isDone; }
  float progress() const { return s_->progress; }
  bool allowSceneActivation() const { return s_->allowSceneActivation; }
  void SetAllowSceneActivation(bool on) { s_->allowSceneActivation = on; }
  std::shared_ptr<AsyncOperationState> state() const { return s_; }
  // The constructor always allocates, so this turns false only for an operation that has been
  // moved from.
  bool valid() const { return s_ != nullptr; }

 private:
  std::shared_ptr<AsyncOperationState> s_;
};

}  // namespace engine
