// StepSequence: the phases of a chore done one after another (wash, then rinse, then dry).
// Each step has a name and what to do on entering it; the chore finishes a step by name, so a
// late call from a step already left (a tween ending after the chore moved on) is ignored
// instead of skipping the next one.
//
//   steps_ = StepSequence()
//                .Then("wash", [this] { sponge->ActivGame(); })
//                .Then("rinse", [this] { tap->Open(); })
//                .Then("dry", [this] { towel->ActivGame(); })
//                .Finally([this] { Win(); });
//   steps_.Start();               // in the chore's start: enters "wash"
//   steps_.Finish("wash");        // the sponge's last bubble: enters "rinse"
//   steps_.Is("dry");             // what the current step is
#pragma once
#include <functional>
#include <string>
#include <vector>

class StepSequence {
 public:
  StepSequence& Then(std::string name, std::function<void()> enter);
  StepSequence& Finally(std::function<void()> done);

  // From the top: enters the first step (or finishes at once when there is none).
  void Start();
  // Leaves `step` for the next one when it is the current step; false (and nothing done)
  // otherwise. After the last step the sequence is finished and its final action runs once.
  bool Finish(const std::string& step);
  // Back before the first step, not started; the steps are kept.
  void Reset() { index_ = -1; }

  bool started() const { return index_ >= 0; }
  bool finished() const { return index_ >= int(steps_.size()); }
  int index() const { return index_; }  // -1 before the start, the step count once finished
  const std::string& current() const;   // empty before the start and once finished
  bool Is(const std::string& step) const { return started() && !finished() && current() == step; }
  int size() const { return int(steps_.size()); }

 private:
  void Enter(int i);
  struct Step {
    std::string name;
    std::function<void()> enter;
  };
  std::vector<Step> steps_;
  std::function<void()> done_;
  int index_ = -1;
};
