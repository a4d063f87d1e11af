// Stored preferences: memory and file stores, atomic saves, damaged files, restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Write(const std::string& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
}  // namespace

TEST(Prefs, ReadingNeverWritesAndRestartSeesWhatWasSaved) {
  engine::testing::World w;
  EXPECT_EQ(Prefs::GetInt("stars", 7), 7);
  EXPECT_FALSE(Prefs::HasKey("stars"));
  EXPECT_FALSE(Prefs::dirty());
  Prefs::Save();
  EXPECT_EQ(w.prefs().saves, 0);
  Prefs::SetInt("stars", 3);
  Prefs::SetFloat("vol", 0.5f);
  Prefs::SetString("name", "Bunny");
  EXPECT_EQ(Prefs::GetFloat("stars", -1), -1) << "types are kept apart";
  w.Restart();  // quitting saves
  EXPECT_EQ(Prefs::GetInt("stars"), 3);
  EXPECT_EQ(Prefs::GetFloat("vol"), 0.5f);
  EXPECT_EQ(Prefs::GetString("name"), "Bunny");
  Prefs::SetInt("unsaved", 1);
  w.Pause(true);  // pausing saves too
  Prefs::DeleteKey("stars");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("name"));
  EXPECT_EQ(w.prefs().saved.count("unsaved"), 1u);
}

TEST(Prefs, FileStoreRoundTripAndAtomicWrite) {
  engine::testing::World w;
  std::string path = w.dataDir() + "/prefs.json";
  auto store = std::make_shared<FilePrefsStore>(path);
  Prefs::UseStore(store);
  Prefs::SetInt("done_level_dishes", 1);
  Prefs::SetString("s", "ü \"quoted\"");
  Prefs::Save();
  std::string saved = Slurp(path);
  // A crash mid-write leaves a temporary file; the old file stays whole.
  Write(path + ".tmp", saved.substr(0, saved.size() / 2));
  Prefs::UseStore(std::make_shared<FilePrefsStore>(path));
  EXPECT_EQ(Prefs::GetInt("done_level_dishes"), 1);
  EXPECT_EQ(Prefs::GetString("s"), "ü \"quoted\"");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST(Prefs, DamagedOrForeignFilesAreKeptAsideAndDefaultsApply) {
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", "{\"format\":\"tidyhouse-prefs\",\"ints\":{\"a\":"},
      {"binary", std::string("\x00\xff\x10garbage", 10)},
      {"foreign", "{\"some\":\"other app\"}"},
      {"wrong type", "{\"format\":\"tidyhouse-prefs\",\"ints\":{\"a\":\"x\"}}"},
  };
  for (auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    engine::testing::World w;
    std::string path = w.dataDir() + "/prefs.json";
    Write(path, content);
    Prefs::UseStore(std::make_shared<FilePrefsStore>(path));
    EXPECT_EQ(Prefs::GetInt("a", 5), 5);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains(path));
    EXPECT_EQ(Slurp(path + ".bad"), content) << "nothing is silently lost";
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(Application, OpensOnlyWebLinks) {
  engine::testing::World w;
  EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
  EXPECT_TRUE(Application::OpenURL("HTTP://example.org"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("javascript:alert(1)"));
  EXPECT_FALSE(Application::OpenURL("https://a.org/x; rm -rf /"));
  EXPECT_EQ(Application::openedUrls().size(), 2u);
}
