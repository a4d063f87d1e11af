// The include check on the real sources (nothing to report) and on a small tree of one-line
// files, each include allowed or refused by the folder chain or the engine's layers.
#include "tools/include_check/include_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(IncludeCheck, TheGameFollowsTheChainAndTheLayers) {
  std::string report;
  for (auto& v : include_check::Check(TIDY_SOURCE_DIR)) report += include_check::Describe(v) + "\n";
  EXPECT_EQ(report, "");
}

TEST(IncludeCheck, EachIncludeAgainstTheRules) {
  char tmpl[] = "/tmp/tidyhouse-includes-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path root = tmpl;
  struct Case {
    const char* file;
    const char* include;
    bool refused;
  };
  const Case cases[] = {
      {"engine/core/a.cpp", "engine/core/b.h", false},
      {"engine/core/c.cpp", "engine/render/sprite.h", true},  // the core under drawing
      {"engine/core/d.cpp", "../ui/canvas.h", true},          // the same, written relative
      {"engine/core/e.cpp", "tools/x/x.h", true},
      {"engine/physics/p.h", "engine/render/camera.h", true},
      {"engine/physics/q.h", "engine/audio/clip.h", true},  // one layer, but not peers
      {"engine/input/i.cpp", "engine/render/camera.h", false},
      {"engine/ui/u.cpp", "engine/input/input.h", false},
      {"engine/sdk/s.cpp", "engine/testing/world.h", true},
      {"engine/testing/w.cpp", "engine/platform/headless.h", false},
      {"foundation/f.cpp", "house/h.h", true},
      {"ads/settings/s.h", "ads/facade.h", true},
      {"ads/a.cpp", "ads/settings/s.h", false},
      {"services/v.cpp", "services/splash/x.h", true},
      {"services/splash/x.cpp", "ads/facade.h", false},
      {"chores/k/c.cpp", "app/main.h", true},
      {"tools/x/x.cpp", "tests/util.h", true},
      {"tests/house/t.cpp", "local_util.h", false},
  };
  for (const Case& c : cases) {
    fs::create_directories((root / c.file).parent_path());
    std::ofstream(root / c.file) << "#include \"" << c.include << "\"  // " << c.file << "\n";
  }
  // The targets that exist, so relative names resolve beside their file.
  fs::create_directories(root / "engine/ui");
  std::ofstream(root / "engine/ui/canvas.h") << "\n";
  std::ofstream(root / "tests/house/local_util.h") << "\n";

  auto found = include_check::Check(root.string());
  for (const Case& c : cases) {
    bool refused = false;
    for (auto& v : found) refused |= v.file == c.file && v.include == c.include && v.line == 1;
    EXPECT_EQ(refused, c.refused) << c.file << " including " << c.include;
  }
  EXPECT_EQ(found.size(), 11u) << "nothing else is reported";
  fs::remove_all(root);
}
