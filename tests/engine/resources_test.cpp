// Resources: loaders by type, the cache and its unloading, LoadAll order, data assets.
#include "engine/core/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
// Smallest possible asset, the first line of a .tok file, so the cache and search tests need no
// real asset format.
struct Token {
  std::string text;
};
// Counts the times the loader opens a file, which is how a test tells a cached answer from a
// second read.
int g_tokenReads = 0;
// Registration runs as this constant is initialised, once per process, so no test has to do it.
// The bool exists only to give the lambda something to initialise.
const bool kTokenLoader = [] {
  Resources::RegisterLoader<Token>({".tok"}, [](const std::string&, const std::string& file) {
    // An empty file path yields a null asset before the counter moves, so it isn't counted as a
    // read.
    if (file.empty()) return std::shared_ptr<Token>();
    ++g_tokenReads;
    std::ifstream in(file);
    auto t = std::make_shared<Token>();
    std::getline(in, t->text);
    // A file that can't be opened also ends here, because getline then leaves the text empty. Load
    // turns the throw into a null result and a logged error that names the file.
    if (t->text.empty()) throw LoadError("an empty token");
    return t;
  });
  return true;
}();

// A data asset: a record with its own field reader.
struct Tuning {
  // These defaults survive for any field the file leaves out, since the reader assigns only the
  // keys it finds.
  int level = 1;
  std::string title = "none";
};
// Walks the keys of the file rather than the fields of the struct, which is what lets a misspelt
// key be reported instead of passing unnoticed.
void LoadField(const nlohmann::json& j, Tuning& out, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a Tuning record");
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Set before the value is read, so an error from the nested LoadField or from the unknown key
    // branch names the field at fault.
    ctx.field = it.key();
    if (it.key() == "level")
      LoadField(it.value(), out.level, ctx);
    else if (it.key() == "title")
      LoadField(it.value(), out.title, ctx);
    else
      ctx.Fail("Tuning has no field \"" + it.key() + "\"");
  }
}
const bool kTuning = [] {
  // The string is matched against "type" in the file: a record marked Sound is refused when a
  // Tuning is asked for.
  Resources::RegisterDataAsset<Tuning>("Tuning");
  return true;
}();

// Must stay without a loader; a test below asks for it to get the error for unknown types.
struct Unregistered {};

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be loaded at once.
  std::ofstream(path, std::ios::binary) << text;
}

struct ResWorld {
  // Must be declared before a and b, whose initialisers call dataDir() on it.
  engine::testing::World w;
  std::string a = w.dataDir() + "/a", b = w.dataDir() + "/b";
  ResWorld() {
    // Order matters: a is searched before b, and the test with b.tok in both folders depends on
    // it.
    Resources::SetRoots({a, b});
    g_tokenReads = 0;
  }
};

TEST(Resources, LoadIsCachedUntilNothingHoldsTheAsset) {
  ResWorld rw;
  Write(rw.a + "/Saund/Click.tok", "click");
  auto one = Resources::Load<Token>("Saund/Click");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->text, "click");
  // Comparing shared pointers compares addresses, so this asks for the same object, not just equal
  // text.
  EXPECT_EQ(Resources::Load<Token>("Saund/Click"), one);
  EXPECT_EQ(g_tokenReads, 1);

  Resources::UnloadUnusedAssets();  // still held here: kept
  EXPECT_EQ(Resources::Load<Token>("Saund/Click"), one);
  EXPECT_EQ(g_tokenReads, 1);
  // Drops the last reference held outside the cache, which makes the token unused for the next
  // call.
  one.reset();
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::cachedCount(), 0u);
  EXPECT_TRUE(Resources::Load<Token>("Saund/Click"));
  EXPECT_EQ(g_tokenReads, 2);  // read again
}

TEST(Resources, LoadAllGoesInNameOrderAndTheFirstRootWins) {
  ResWorld rw;
  Write(rw.a + "/Saund/b.tok", "b from a");
  Write(rw.b + "/Saund/b.tok", "b from b");
  Write(rw.b + "/Saund/a.tok", "a");
  Write(rw.a + "/Saund/Deep/c.tok", "c");
  Write(rw.a + "/Saund/readme.txt", "not a token");
  Write(rw.a + "/Other/d.tok", "d");
  std::vector<std::string> texts;
  for (auto& t : Resources::LoadAll<Token>("Saund")) texts.push_back(t->text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b from a", "c"}));
  // Names come back without root or extension, and b is listed once though both roots have it.
  // Plain byte order would put Deep/c first, as 'D' sorts below 'a'; here it comes last.
  EXPECT_EQ(Resources::List("Saund", {".tok"}),
            (std::vector<std::string>{"Saund/a", "Saund/b", "Saund/Deep/c"}));
}

TEST(Resources, BadNamesAndFilesAreRefusedClearly) {
  ResWorld rw;
  Write(rw.a + "/Empty.tok", "");
  // Placed one level above both roots, so ../secret points at a file that exists and the null
  // below comes from the name check, not from a missing file.
  Write(rw.w.dataDir() + "/secret.tok", "secret");
  EXPECT_EQ(Resources::Load<Token>("Missing"), nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);  // missing is an answer, not an error
  EXPECT_EQ(Resources::Load<Token>("Empty"), nullptr);
  EXPECT_TRUE(Log::Contains("Empty.tok: an empty token"));
  EXPECT_EQ(Resources::Load<Token>("../secret"), nullptr);
  EXPECT_TRUE(Log::Contains("must stay inside the resources folders"));
  EXPECT_EQ(Resources::Load<Unregistered>("x"), nullptr);
  EXPECT_TRUE(Log::Contains("no loader is registered for"));
  // One error each for Empty, ../secret and Unregistered; Missing adds none.
  EXPECT_EQ(Log::Count(LogLevel::Error), 3);
}

TEST(Resources, DataAssetsAreReadByTheirRecordReader) {
  ResWorld rw;
  Write(rw.a + "/AdsTuning.json",
        R"({"format": "tidyhouse-asset", "type": "Tuning", "level": 4, "title": "fast"})");
  Write(rw.a + "/Typo.json", R"({"format": "tidyhouse-asset", "type": "Tuning", "levle": 4})");
  Write(rw.a + "/Other.json", R"({"format": "tidyhouse-asset", "type": "Sound", "x": 1})");
  Write(rw.a + "/Layout.json", R"({"format": "tidyhouse-layout", "name": "L"})");
  Write(rw.a + "/Loose.json", R"({"level": 4})");

  auto t = Resources::Load<Tuning>("AdsTuning");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->level, 4);
  EXPECT_EQ(t->title, "fast");

  struct Bad {
    const char* name;
    const char* says;
  };
  for (const Bad& b : {Bad{"Typo", "Typo.json: Tuning, field levle: Tuning has no field"},
                       Bad{"Other", "Other.json: holds a Sound, not a Tuning"},
                       Bad{"Layout", "Layout.json: a layout file, not a data asset"},
                       Bad{"Loose", "Loose.json: not a Tidy House data asset file"}}) {
    SCOPED_TRACE(b.name);
    // Taken anew for each name, so every bad file must add exactly one error.
    int errors = Log::Count(LogLevel::Error);
    EXPECT_EQ(Resources::Load<Tuning>(b.name), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
    EXPECT_TRUE(Log::Contains(b.says)) << Log::Captured().back().text;
  }

  // LoadAll passes over other kinds of files quietly, and still reports damaged ones.
  Log::ClearCaptured();
  auto all = Resources::LoadAll<Tuning>("");
  ASSERT_EQ(all.size(), 1u);
  // The same object as t, which is still held, so LoadAll shares the cache with Load.
  EXPECT_EQ(all[0], t);
  EXPECT_EQ(Log::Count(LogLevel::Error), 2);  // Typo and Loose
}

TEST(Resources, RootsFollowTheAssetsFolder) {
  engine::testing::World w;
  // Copied into a string first, because setenv may invalidate the pointer getenv returned.
  std::string old = std::getenv("TIDY_ASSETS") ? std::getenv("TIDY_ASSETS") : "";
  setenv("TIDY_ASSETS", "/somewhere/assets", 1);
  EXPECT_EQ(Resources::assetsDir(), "/somewhere/assets");
  ASSERT_GE(Resources::roots().size(), 1u);
  EXPECT_EQ(Resources::roots()[0], "/somewhere/assets/Resources");
  // Compares two bools, so the test passes with or without a generated folder: with two roots the
  // generated one must be last, with one root it must not appear.
  EXPECT_EQ(Resources::roots().back().find("generated/Resources") != std::string::npos,
            Resources::roots().size() == 2);
  if (old.empty())
    unsetenv("TIDY_ASSETS");
  else
    setenv("TIDY_ASSETS", old.c_str(), 1);
}

}  // namespace
