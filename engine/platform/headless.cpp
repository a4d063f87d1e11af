#include "engine/platform/headless.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/platform/loop.h"

namespace engine {

void HeadlessBackend::UseClocks() {
  Clock::SetSources([this] { return static_cast<double>(kStartDate) + seconds_; },
                    [this] { return seconds_; });
}

int RunHeadless(const HeadlessRun& run) {
  // Kept for the whole process: the clocks read it until the last object is gone.
  static HeadlessBackend* backend = nullptr;
  delete backend;
  backend = new HeadlessBackend(run.step);
  backend->UseClocks();
  GameLoop loop(*backend);
  return loop.Run({static_cast<int>(std::ceil(run.seconds / run.step - 1e-4)), run.afterFrame});
}

}  // namespace engine
