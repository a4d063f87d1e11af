/*
 * Names the task states and builds the text of a task's fault. An AggregateException joins its
 * inner messages once, when constructed, so Flatten makes a new one from the unfolded list.
 */
#include "engine/sdk/sdk_task.h"

namespace engine::sdk {

std::string ToString(TaskStatus s) {
  switch (s) {
    case TaskStatus::Created:
      return "Created";
    case TaskStatus::WaitingForActivation:
      return "WaitingForActivation";
    case TaskStatus::Running:
      return "Running";
    case TaskStatus::RanToCompletion:
      return "RanToCompletion";
    case TaskStatus::Canceled:
      return "Canceled";
    case TaskStatus::Faulted:
      return "Faulted";
  }
  return "?";
}

AggregateException::AggregateException(std::vector<std::shared_ptr<const std::exception>> inner)
    : inner_(std::move(inner)) {
  message_ = "One or more errors occurred.";
  // Inner errors "a" and "b" give "One or more errors occurred. (a) (b)"; a null entry adds no
  // text but stays in the list.
  for (auto& e : inner_)
    if (e) message_ += std::string(" (") + e->what() + ")";
}

AggregateException AggregateException::Flatten() const {
  std::vector<std::shared_ptr<const std::exception>> flat;
  for (auto& e : inner_) {
    if (auto nested = std::dynamic_pointer_cast<const AggregateException>(e)) {
      // Recursion keeps the order at any depth: [a, [b, [c]]] becomes [a, b, c].
      auto f = nested->Flatten();
      flat.insert(flat.end(), f.inner_.begin(), f.inner_.end());
    } else {
      flat.push_back(e);
    }
  }
  return AggregateException(std::move(flat));
}

}  // namespace engine::sdk
