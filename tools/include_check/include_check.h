// include_check: every quoted include in the sources must point down the folder chain
// (engine <- foundation <- ads/settings <- services <- ads <- services/splash <- house <- chores
// <- app) and, inside the engine, down its layers (core <- physics, audio <- input, render, ui
// <- sdk <- showcase <- platform <- testing). Tools and benchmarks sit above the game, tests above
// them.
#pragma once
#include <string>
#include <vector>

namespace include_check {

struct Violation {
  std::string file;  // relative to the root, as "engine/core/engine.cpp"
  int line = 0;
  std::string include;
  std::string why;
};

// Scans engine/, foundation/, ads/, services/, house/, chores/, app/, tools/, bench/ and tests/
// under root.
std::vector<Violation> Check(const std::string& root);
// One line per violation: "file:line: includes "x": why".
std::string Describe(const Violation& v);

}  // namespace include_check
