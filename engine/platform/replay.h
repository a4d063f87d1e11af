// Replay: timed pointer events read from a script file, for bug reports and soak runs.
//
//   # seconds  action   x     y     space
//   0.50       press    1.2  -3.0   world
//   0.80       move     2.0  -1.0   world
//   1.10       release
//   2.00       tap      270   480   screen
//
// Actions: press, move, release, tap (a press and its release one frame later). Positions are
// world units through the main camera, or screen pixels (origin bottom-left). Blank lines and
// lines starting with # are skipped. A malformed line is an error naming the file and line.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ReplayEvent {
  enum class Action { Press, Move, Release, Tap } action;
  double time = 0;
  vec2 position{0};
  bool world = true;
  int line = 0;
};

class Replay {
 public:
  // Parses a script; on failure returns nothing and sets error ("FILE:LINE: what").
  static std::optional<Replay> Load(const std::string& path, std::string* error);
  static std::optional<Replay> Parse(const std::string& text, const std::string& name,
                                     std::string* error);

  // Feeds every event due by `seconds` to the pointer (call once per frame, after the tick).
  void Apply(double seconds);
  bool finished() const { return next_ >= events_.size() && !releasePending_; }
  const std::vector<ReplayEvent>& events() const { return events_; }

 private:
  std::vector<ReplayEvent> events_;
  size_t next_ = 0;
  bool held_ = false;
  bool releasePending_ = false;
  vec2 last_{0};
};

}  // namespace engine
