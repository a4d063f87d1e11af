/*
 * Walks a fixed list of source folders, reads their .h and .cpp files line by line, and tests each
 * quoted include against two rank tables. A path is mapped to its longest matching folder entry,
 * and the ranks of the two entries decide whether the include may stand. The folder chain is asked
 * first and the engine's layers only if the chain has no objection, so one include gives at most
 * one violation.
 */
#include "tools/include_check/include_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace include_check {
namespace fs = std::filesystem;
namespace {

struct Level {
  const char* folder;
  int rank;
  bool peers = false;  // folders of the same rank may include each other
};

// The README's chain, lowest first; a longer folder name wins over its parent's.
const Level kChain[] = {{"engine", 0}, {"foundation", 1},      {"ads/settings", 2}, {"services", 3},
                        {"ads", 4},    {"services/splash", 5}, {"house", 6},        {"chores", 7},
                        {"app", 8},    {"tools", 9},           {"bench", 9},        {"tests", 10}};

// The engine's layers. Input, drawing and the UI use one another (the pointer casts through
// the camera, the UI reads the pointer, the renderer draws canvases), so they share a layer.
const Level kEngine[] = {{"engine/core", 0},         {"engine/physics", 1},
                         {"engine/audio", 1},        {"engine/input", 2, true},
                         {"engine/render", 2, true}, {"engine/ui", 2, true},
                         {"engine/sdk", 3},          {"engine/showcase", 4},
                         {"engine/platform", 5},     {"engine/testing", 6}};

// Longest prefix match: "ads/settings/x.h" fits both "ads" and "ads/settings" and gets the longer,
// rank 2 instead of 4. The added slash keeps "adsx/y.h" from matching "ads". A path under no entry
// gives null.
template <size_t N>
const Level* Find(const Level (&levels)[N], const std::string& path) {
  const Level* best = nullptr;
  for (const Level& l : levels) {
    std::string f = l.folder;
    if ((path == f || path.rfind(f + "/", 0) == 0) &&
        (!best || f.size() > std::string(best->folder).size()))
      best = &l;
  }
  return best;
}

// Returns "" when the include is allowed or when the table cannot judge it. From engine/core to
// engine/ui, kChain finds the same "engine" entry twice and passes it; kEngine then finds ranks 0
// and 2 and refuses it.
template <size_t N>
std::string Against(const Level (&levels)[N], const std::string& from, const std::string& to,
                    const char* what) {
  const Level* a = Find(levels, from);
  const Level* b = Find(levels, to);
  if (!a || !b || a == b) return "";
  // Equal ranks need the peers flag on both sides: engine/input and engine/ui may include each
  // other, engine/physics and engine/audio may not.
  if (b->rank < a->rank || (b->rank == a->rank && a->peers && b->peers)) return "";
  return std::string(a->folder) + " may not include " + b->folder + " (" + what + ")";
}

}  // namespace

std::vector<Violation> Check(const std::string& rootDir) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const fs::path root(rootDir);
  std::vector<Violation> out;
  for (const char* top : {"engine", "foundation", "ads", "services", "house", "chores", "app",
                          "tools", "bench", "tests"}) {
    if (!fs::is_directory(root / top)) continue;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      const std::string from = p.lexically_relative(root).generic_string();
      std::ifstream in(p);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, kInclude)) continue;
        const std::string inc = m[1];
        // A name found beside the file is the file's own folder's.
        fs::path beside = p.parent_path() / inc;
        const std::string to =
            fs::exists(beside) ? beside.lexically_normal().lexically_relative(root).generic_string()
                               : inc;
        std::string why = Against(kChain, from, to, "the folder chain");
        if (why.empty()) why = Against(kEngine, from, to, "the engine's layers");
        if (!why.empty()) out.push_back({from, n, inc, why});
      }
    }
  }
  return out;
}

std::string Describe(const Violation& v) {
  return v.file + ":" + std::to_string(v.line) + ": includes \"" + v.include + "\": " + v.why;
}

}  // namespace include_check
