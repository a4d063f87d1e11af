#include "engine/platform/headless.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"

namespace engine {

void UseSimulatedClocks(double* sim) {
  std::time_t start = std::time(nullptr);
  Clock::SetSources([sim, start] { return static_cast<double>(start) + *sim; },
                    [sim] { return *sim; });
}

int RunHeadless(const HeadlessRun& run) {
  static double sim = 0;
  sim = 0;
  UseSimulatedClocks(&sim);
  int frames = static_cast<int>(std::ceil(run.seconds / run.step - 1e-4));
  int done = 0;
  for (; done < frames && !Application::quitRequested(); ++done) {
    sim += run.step;
    Engine::Get().Tick(run.step);
    if (run.afterFrame && !run.afterFrame(sim)) {
      ++done;
      break;
    }
  }
  Engine::Get().SendQuit();
  Prefs::Save();
  return done;
}

}  // namespace engine
