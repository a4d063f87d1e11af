// The SDKs' device state file: whatever is found in its place is one error naming the file and
// the fault, the run goes on, and a file that cannot be read is never written over.
#include "engine/sdk/device_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "engine/testing/world.h"

using namespace engine;
using namespace engine::sdk;
namespace fs = std::filesystem;

namespace {
void Write(const std::string& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(DeviceStore, FaultsTable) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* says;
    bool keptAside;  // else left alone and never written
  };
  const Case cases[] = {
      {"not JSON", [](const std::string& p) { Write(p, "{\"consent\": "); }, "not valid JSON",
       true},
      {"a number too large for a double",
       [](const std::string& p) { Write(p, R"({"consent": "yes", "n": 1e400})"); },
       "entry \"n\": the number 1e400 is too large", true},
      {"not an object", [](const std::string& p) { Write(p, R"(["consent"])"); },
       "expected an object of texts", true},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, "it is a directory",
       false},
      {"a symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }, "cannot be read",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World w;
    const std::string path = w.dataDir() + "/" + DeviceStore::kFileName;
    c.make(path);
    const auto before = fs::symlink_status(path).type();
    DeviceStore::ForgetLoaded();
    EXPECT_EQ(DeviceStore::Get("consent"), std::nullopt);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains(path) && Log::Contains(c.says)) << c.says;
    DeviceStore::Set("consent", "accept");  // the run goes on
    EXPECT_EQ(DeviceStore::Get("consent"), "accept");
    EXPECT_EQ(fs::exists(path + ".bad"), c.keptAside);
    if (c.keptAside)
      EXPECT_NE(Slurp(path).find("accept"), std::string::npos);
    else
      EXPECT_EQ(fs::symlink_status(path).type(), before) << "never replaced";
  }
}
