// The game's command line: a flag the run cannot honour is an error with exit status 2 and a
// line that says which, never a run that quietly does something else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../run_program.h"
#include "engine/core/resources.h"

namespace fs = std::filesystem;

namespace {

using test_run::Outcome;

Outcome Game(const std::string& args) { return test_run::Run(TIDY_GAME, "--headless " + args); }

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tidy_cli_XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    dir = tmpl;
    data = " --data-dir '" + dir + "/data'";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir, data;
};

TEST_F(CommandLine, FlagsTheRunCannotHonourAreRefused) {
  fs::create_directory(dir + "/scripts");
  const std::pair<std::string, const char*> cases[] = {
      {"--seconds 3.6e7", "--seconds 3.6e7 is more than a run can last"},
      {"--seconds 1e30", "is more than a run can last"},
      {"--seed abc", "--seed needs a whole number from 0 to 4294967295"},
      {"--seed -1", "--seed needs a whole number"},
      {"--seed 4294967296", "--seed needs a whole number"},
      {"--seed ''", "--seed needs a whole number"},
      {"--seconds 1 --screenshot x.png --at 2", "is after the end of the run"},
      {"--script '" + dir + "/scripts'", "can't read the script (it is a directory)"},
      {"--data-dir ''", "--data-dir needs a directory"},
      {"--screenshot ''", "--screenshot needs a file name"},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(args);
    // The data directory comes first, so a case may give its own.
    Outcome r = Game(data + " " + args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
  }
}

TEST_F(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
  std::FILE* f = std::fopen((dir + "/file").c_str(), "w");  // no folder can be made there
  ASSERT_TRUE(f);
  std::fclose(f);
  Outcome r = Game(data + " --seconds 0.2 --screenshot '" + dir + "/file/shot.png' --at 0.1");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("[error]"), std::string::npos) << r.output;

  r = Game(data + " --seconds 0.2 --seed 4294967295 --screenshot '" + dir + "/shot.png' --at 0.1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir + "/shot.png"));
}

// A chore whose layout is not there: one error, status 1, and a clean end (the objects of the
// game scene went before the engine's statics did). The game runs on a copy of the assets
// without that layout.
TEST_F(CommandLine, AChoreThatDoesNotOpenEndsTheRunCleanly) {
  const std::string assets = dir + "/assets";
  fs::copy(engine::Resources::assetsDir(), assets, fs::copy_options::recursive);
  ASSERT_TRUE(fs::remove(assets + "/Resources/Levels/Mirror.json"));
  const char* was = std::getenv("TIDY_ASSETS");
  const std::string before = was ? was : "";
  setenv("TIDY_ASSETS", assets.c_str(), 1);
  Outcome r = Game(data + " --seconds 0.2 --level mirror");
  if (was)
    setenv("TIDY_ASSETS", before.c_str(), 1);
  else
    unsetenv("TIDY_ASSETS");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("--level: mirror could not be opened"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("corrupted"), std::string::npos) << r.output;
}

}  // namespace
