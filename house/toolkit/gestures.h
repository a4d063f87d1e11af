// Gestures the tools of the chores are played with, kept apart from any one component so a
// hammer, a screwdriver, a watering can or a vacuum only feeds them what the finger does.
//
//   TapCount nail{3};                      // a nail goes in on the third blow
//   if (nail.Tap()) NailIn();              // in OnMouseDown
//
//   TurnGesture screw;                     // a screw turned around its head
//   screw.Begin(head, finger);             // on press
//   screw.Move(finger);                    // each drag frame; degrees, clockwise negative
//   if (screw.Reached(-720)) ScrewIn();    // two turns clockwise
//
//   HoldOver water{2, HoldOver::Leave::Keep};  // two seconds of watering, in parts
//   if (water.Update(CanIsOverPlant(), engine::Time::deltaTime)) Grown();
#pragma once
#include "engine/core/math.h"

// Counts taps up to the number needed; the tap that reaches it says so once.
class TapCount {
 public:
  explicit TapCount(int needed) : needed_(needed) {}
  bool Tap();  // true only for the tap that completes the count
  int count() const { return count_; }
  int needed() const { return needed_; }
  bool done() const { return count_ >= needed_; }
  void Reset() { count_ = 0; }

 private:
  int needed_;
  int count_ = 0;
};

// The angle the finger has turned around a centre, summed across the ±180° seam, in degrees
// (counter-clockwise positive, as engine angles are).
class TurnGesture {
 public:
  void Begin(engine::vec2 centre, engine::vec2 finger);
  // The angle turned since the last call; 0 while the finger is too near the centre to say.
  float Move(engine::vec2 finger);
  float total() const { return total_; }
  // The summed angle has gone as far as `degrees`, in that direction.
  bool Reached(float degrees) const;
  void Reset() { total_ = 0, started_ = false; }

  static constexpr float kDeadRadius = 0.05f;  // world units around the centre

 private:
  engine::vec2 centre_{0};
  float last_ = 0;  // the finger's last angle, degrees
  bool started_ = false;
  bool haveLast_ = false;
  float total_ = 0;
};

// Time spent holding a tool over its target; it fires once when the time is reached. Leaving
// the target either keeps the time gathered so far or starts it over.
class HoldOver {
 public:
  enum class Leave { Keep, Reset };
  explicit HoldOver(float seconds, Leave leave = Leave::Keep) : seconds_(seconds), leave_(leave) {}
  // One frame: `over` the target or not, dt of it. True only in the frame the time is reached.
  bool Update(bool over, float dt);
  float held() const { return held_; }
  float progress() const;  // 0..1
  bool done() const { return done_; }
  void Reset() { held_ = 0, done_ = false; }

 private:
  float seconds_;
  Leave leave_;
  float held_ = 0;
  bool done_ = false;
};
