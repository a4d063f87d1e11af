// Runs the fuzz target's seed corpus through the fuzz entry point, as an ordinary test.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/save_reader_fuzz.cpp"
#include "save_test_util.h"

TEST(SaveReaderFuzzCorpus, EverySeedRunsClean) {
  engine::Log::SetEcho(false);
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(TIDY_SOURCE_DIR "/fuzz/corpus/save_reader")) {
    SCOPED_TRACE(entry.path().filename().string());
    auto bytes = save_test::ReadBytes(entry.path().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    ++files;
  }
  engine::Log::SetEcho(true);
  EXPECT_GE(files, 10);
}
