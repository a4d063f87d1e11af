// Stored preferences: memory and file stores, atomic saves, damaged files, restarts.
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
// Reads the whole file byte for byte; binary mode keeps zero bytes and line ends as they are. A
// path that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is flushed and closed at the end of the statement, so the bytes are on file
// before the next line opens it. Existing content is replaced.
void Write(const std::string& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
}  // namespace

TEST(Prefs, ReadingNeverWritesAndRestartSeesWhatWasSaved) {
  engine::testing::World w;
  // The default 7 is handed back but not stored, which the next two checks confirm.
  EXPECT_EQ(Prefs::GetInt("stars", 7), 7);
  EXPECT_FALSE(Prefs::HasKey("stars"));
  EXPECT_FALSE(Prefs::dirty());
  // With nothing changed, Save must not reach the store at all, so its count of saves stays 0.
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
  // These deletions come after the pause has saved, so they change only memory: "name" is gone at
  // once, while the store's last saved copy still holds "unsaved".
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
  // A second store on the same path has to read from disk, so the values below cannot come from
  // the first store's memory. The half-written temporary file beside it must be ignored without an
  // error.
  Prefs::UseStore(std::make_shared<FilePrefsStore>(path));
  EXPECT_EQ(Prefs::GetInt("done_level_dishes"), 1);
  EXPECT_EQ(Prefs::GetString("s"), "ü \"quoted\"");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST(Prefs, DamagedOrForeignFilesAreKeptAsideAndDefaultsApply) {
  // The binary case passes its length of 10 because its content begins with a zero byte; built
  // from a plain literal, the string would end there and be empty.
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
    // Two of the cases name an entry "a", so getting the default 5 also shows that nothing of a
    // half-read file got in.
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
  // This one starts with a web scheme and is still refused, so the scheme alone does not decide.
  EXPECT_FALSE(Application::OpenURL("https://a.org/x; rm -rf /"));
  // Only the two accepted addresses are recorded; a refused one leaves no trace in the list.
  EXPECT_EQ(Application::openedUrls().size(), 2u);
}

// What the file store makes of what it finds: one line naming the file and the fault, the run
// goes on, and a file it cannot read is never renamed or written over.
TEST(Prefs, FileStoreFaultsTable) {
  namespace fs = std::filesystem;
  const std::string good = R"({"format":"tidyhouse-prefs","ints":{"keep":4},"floats":{"f":0.5}})";
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* says;  // a fragment of the one error or warning
    LogLevel level;
    // Loaded drops just the bad entry, KeptAside moves the whole file to ".bad" and starts afresh,
    // and LeftAlone touches nothing on disk, so later saves stay in memory.
    enum { Loaded, KeptAside, LeftAlone } file;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, "a directory",
       LogLevel::Error, Case::LeftAlone},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "a named pipe", LogLevel::Error, Case::LeftAlone},
      {"a symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }, "cannot be read",
       LogLevel::Error, Case::LeftAlone},
      {"a number too large for a double",
       [](const std::string& p) {
         // A double ends near 1.8e308, so 1e400 has no value at all and the whole file is set
         // aside. Compare 1e39 below, which fits a double and costs only its own entry.
         Write(p, R"({"format":"tidyhouse-prefs","ints":{"keep":4},"floats":{"f":1e400}})");
       },
       "entry \"floats.f\": the number 1e400 is too large", LogLevel::Error, Case::KeptAside},
      {"an int past 32 bits",
       [&](const std::string& p) {
         Write(p, R"({"format":"tidyhouse-prefs","ints":{"keep":4,"f":99999999999}})");
       },
       "\"ints.f\" = 99999999999 is out of range", LogLevel::Warning, Case::Loaded},
      {"an int below the range",
       [&](const std::string& p) {
         // One below the smallest 32-bit value, -2147483648.
         Write(p, R"({"format":"tidyhouse-prefs","ints":{"keep":4,"f":-2147483649}})");
       },
       "\"ints.f\" = -2147483649 is out of range", LogLevel::Warning, Case::Loaded},
      {"a float past a float's range",
       [&](const std::string& p) {
         // The largest float is about 3.4e38, so 1e39 is a sound number that cannot be stored as a
         // float.
         Write(p, R"({"format":"tidyhouse-prefs","ints":{"keep":4},"floats":{"f":1e39}})");
       },
       "\"floats.f\" = 1e+39 is out of range", LogLevel::Warning, Case::Loaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    const std::string path = w.dataDir() + "/prefs.json";
    c.make(path);
    // symlink_status looks at the link itself; following the looped link would fail instead of
    // giving a type.
    const auto before = fs::symlink_status(path).type();
    auto store = std::make_shared<FilePrefsStore>(path);
    Prefs::UseStore(store);
    EXPECT_EQ(Log::Count(c.level), 1);
    // The sum makes sure that the expected line is the only one, with no second message at the
    // other level.
    EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Log::Contains(path) && Log::Contains(c.says)) << c.says;
    EXPECT_EQ(Prefs::GetInt("f", 9), 9) << "the default stays";
    if (c.file == Case::Loaded) {
      EXPECT_EQ(Prefs::GetInt("keep"), 4) << "the rest still loads";
    }

    Prefs::SetInt("stars", 3);  // the run goes on in memory
    Prefs::Save();
    EXPECT_EQ(Prefs::GetInt("stars"), 3);
    if (c.file == Case::LeftAlone) {
      EXPECT_EQ(fs::symlink_status(path).type(), before) << "never replaced";
      EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".bad")));
      EXPECT_FALSE(store->writable());
    } else {
      // The ".bad" copy must exist exactly when the file was set aside: a file that loaded with a
      // warning gets no copy.
      EXPECT_EQ(c.file == Case::KeptAside, fs::exists(path + ".bad"));
      EXPECT_NE(Slurp(path).find("\"stars\": 3"), std::string::npos) << "saved afresh";
    }
  }
}
