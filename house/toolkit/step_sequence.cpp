#include "house/toolkit/step_sequence.h"

#include <utility>

StepSequence& StepSequence::Then(std::string name, std::function<void()> enter) {
  steps_.push_back({std::move(name), std::move(enter)});
  return *this;
}

StepSequence& StepSequence::Finally(std::function<void()> done) {
  done_ = std::move(done);
  return *this;
}

void StepSequence::Start() { Enter(0); }

bool StepSequence::Finish(const std::string& step) {
  if (!Is(step)) return false;
  Enter(index_ + 1);
  return true;
}

const std::string& StepSequence::current() const {
  static const std::string none;
  return started() && !finished() ? steps_[index_].name : none;
}

void StepSequence::Enter(int i) {
  // The index moves before the action runs, so an action may finish its own step at once.
  index_ = i;
  if (!finished()) {
    if (auto f = steps_[i].enter) f();
  } else if (auto f = done_) {
    f();
  }
}
