// The savegame tool: what it cannot read is one line and status 1, never an abort.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../run_program.h"

namespace fs = std::filesystem;

namespace {

using test_run::Outcome;

Outcome Savegame(const std::string& args) { return test_run::Run(TIDY_SAVEGAME, args); }

std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Savegame, WhatCannotBeReadIsOneLineAndStatusOne) {
  std::string tmpl = (fs::temp_directory_path() / "tidy_savegame_XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX inside the string's own buffer, so the real directory
  // name exists only after this call and dir must be copied from tmpl afterwards.
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  const std::string dir = tmpl;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the tool opens it.
  std::ofstream(dir + "/junk.gd", std::ios::binary) << "not a save";
  // Opening a FIFO for reading normally blocks until a writer appears, and this one has none, so
  // the case also shows that the tool refuses the pipe instead of waiting.
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  const std::pair<std::string, const char*> cases[] = {
      {"dump '" + dir + "'", "(not a file)"},
      {"dump '" + dir + "/pipe'", "(not a file)"},
      {"dump '" + dir + "/none.gd'", "(No such file or directory)"},
      {"rewrite '" + dir + "' '" + dir + "/out.gd'", "(not a file)"},
      {"dump '" + dir + "/junk.gd'", "junk.gd: "},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(args);
    Outcome r = Savegame(args);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
    // Exactly one newline is required, so both an unterminated message and a second line fail
    // here.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
  EXPECT_FALSE(fs::exists(dir + "/out.gd"));

  // A good file still dumps and rewrites.
  const std::string played = TIDY_SOURCE_DIR "/tests/fixtures/savefile/played.gd";
  Outcome r = Savegame("dump '" + played + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("\"bundleVersion\": 120"), std::string::npos);
  r = Savegame("rewrite '" + played + "' '" + dir + "/out.gd'");
  EXPECT_EQ(r.status, 0) << r.output;
  // Rewriting an unchanged save must reproduce it byte for byte, not merely keep the same values.
  EXPECT_EQ(Slurp(dir + "/out.gd"), Slurp(played));
  fs::remove_all(dir);
}
