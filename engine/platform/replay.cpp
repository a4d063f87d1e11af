/*
 * Turns a script into a time-ordered list of events and plays it into the input pointer. Parse
 * gives up on the whole script at the first bad line, so Apply can walk the list with one forward
 * index. The last position and the held state carry over between calls, because a move doesn't say
 * whether the button is down and a release has no position.
 */
#include "engine/platform/replay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/prefs.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace engine {

std::optional<Replay> Replay::Load(const std::string& path, std::string* error) {
  // A directory would read as an empty script: it would replay nothing and say nothing.
  std::string text, why;
  FileRead read = ReadKeptFile(path, text, why);
  if (read != FileRead::Read) {
    if (error)
      *error = path + ": can't read the script (" +
               (read == FileRead::Missing ? std::string("there is no such file") : why) + ")";
    return std::nullopt;
  }
  return Parse(text, path, error);
}

std::optional<Replay> Replay::Parse(const std::string& text, const std::string& name,
                                    std::string* error) {
  Replay r;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  double lastTime = 0;
  // Captures number by reference, so the message names the line being read when it is called.
  auto fail = [&](const std::string& what) {
    if (error) *error = name + ":" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    // Also cuts a comment that follows an event on the same line.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream words(line);
    std::string timeWord, action;
    if (!(words >> timeWord)) continue;  // blank
    ReplayEvent e;
    e.line = number;
    try {
      size_t used = 0;
      e.time = std::stod(timeWord, &used);
      // stod stops at the first character it can't use, so "0.5s" gives used 3 against a size of 4
      // and fails. The negated comparison also turns away NaN; text with no number throws instead.
      if (used != timeWord.size() || !(e.time >= 0) || !std::isfinite(e.time))
        return fail("the time must be a number of seconds");
    } catch (...) {
      return fail("the time must be a number of seconds");
    }
    // Equal times are allowed and keep their script order. Apply stops at the first event not yet
    // due, so an earlier time further down would be held back.
    if (e.time < lastTime) return fail("events must be in time order");
    lastTime = e.time;
    if (!(words >> action)) return fail("an action is missing (press, move, release or tap)");
    if (action == "press")
      e.action = ReplayEvent::Action::Press;
    else if (action == "move")
      e.action = ReplayEvent::Action::Move;
    else if (action == "release")
      e.action = ReplayEvent::Action::Release;
    else if (action == "tap")
      e.action = ReplayEvent::Action::Tap;
    else
      return fail("unknown action '" + action + "' (press, move, release or tap)");
    if (e.action != ReplayEvent::Action::Release) {
      std::string xs, ys, space = "world";
      if (!(words >> xs >> ys)) return fail("a position x y is missing");
      try {
        size_t ux = 0, uy = 0;
        e.position = {std::stof(xs, &ux), std::stof(ys, &uy)};
        if (ux != xs.size() || uy != ys.size() || !std::isfinite(e.position.x) ||
            !std::isfinite(e.position.y))
          return fail("the position must be two finite numbers");
      } catch (...) {
        return fail("the position must be two finite numbers");
      }
      // When no word is left, the failed read keeps the default "world".
      if (words >> space) {
        if (space != "world" && space != "screen") return fail("the space must be world or screen");
      }
      e.world = space == "world";
    }
    std::string extra;
    if (words >> extra) return fail("unexpected '" + extra + "'");
    r.events_.push_back(e);
  }
  return r;
}

void Replay::Apply(double seconds) {
  if (releasePending_) {  // the release half of a tap, one frame after its press
    Input::SetPointer(last_, false);
    held_ = false;
    releasePending_ = false;
  }
  // A late call catches up: with events at 0.50 and 0.80, Apply(1.0) sends both, in order.
  while (next_ < events_.size() && events_[next_].time <= seconds) {
    const ReplayEvent& e = events_[next_++];
    if (e.action != ReplayEvent::Action::Release) {
      vec2 p = e.position;
      if (e.world) {
        // Converted when the event is due rather than when parsed, so the point goes through the
        // camera as it stands in that frame.
        if (Camera* cam = Camera::main()) p = vec2(cam->WorldToScreenPoint(vec3(p, 0)));
      }
      last_ = p;
    }
    switch (e.action) {
      case ReplayEvent::Action::Press:
        held_ = true;
        break;
      case ReplayEvent::Action::Move:
        break;
      case ReplayEvent::Action::Release:
        held_ = false;
        break;
      case ReplayEvent::Action::Tap:
        held_ = true;
        releasePending_ = true;
        break;
    }
    Input::SetPointer(last_, held_);
    // A tap ends the call even if more events are due, so its press still stands when Apply
    // returns. The rest wait for the next call, which sends the release first.
    if (releasePending_) break;
  }
}

}  // namespace engine
