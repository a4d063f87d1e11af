// Save file: one save of a played record through the data manager's file store, with the
// temporary file flushed to disk and renamed over the old save.
#include <cstdlib>
#include <filesystem>

#include "bench/bench.h"
#include "engine/core/application.h"
#include "foundation/file_data.h"

BENCH_FIGURE(save_to_disk) {
  char tmpl[] = "/tmp/tidyhouse-bench-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return;
  engine::Application::SetPersistentDataPath(dir);
  GameData d;
  d.gameConfig.FTUE_Room = "Bedroom";
  d.gameConfig.bundleVersion = 120;
  d.userData._session = 4;
  d.userData._abTesting = "C";
  d.userData.user_id = "player-7";
  int failures = 0;
  FileData::Save("com.tidyhouse.game", d, [&](const std::exception&) { ++failures; });
  double ms = bench::MedianMs(21, [&] {
    ++d.userData._session;
    FileData::Save("com.tidyhouse.game", d, [&](const std::exception&) { ++failures; });
  });
  if (failures) std::printf("save_to_disk: %d saves failed\n", failures);
  bench::Print("save_to_disk", ms * 1000.0, "us");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
