#include "engine/sdk/sdk_mode.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/main_queue.h"
#include "engine/sdk/local/local_files.h"

namespace engine::sdk {
namespace {
// Read from the SDK workers too.
std::atomic<Mode> g_mode{Mode::Scripted};
ENGINE_STATIC_RESET(sdk_mode, { g_mode = Mode::Scripted; });
}  // namespace

std::string ToString(Mode m) { return m == Mode::Local ? "local" : "scripted"; }

std::optional<Mode> ParseMode(const std::string& text) {
  if (text == "local") return Mode::Local;
  if (text == "scripted") return Mode::Scripted;
  return std::nullopt;
}

void SetMode(Mode m) {
  g_mode = m;
  // The local files' folder is taken on the main thread, before any worker writes one.
  if (m == Mode::Local && IsMainThread()) local::DataFile("");
}
Mode GetMode() { return g_mode; }

}  // namespace engine::sdk
