// layout_checker: checks every chore layout and scene under the assets folder ($TIDY_ASSETS or
// the source tree's); prints each problem and exits 1 when there is any.
#include <cstdio>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "tools/layout_checker/layout_checker.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fputs("usage: layout_checker   (TIDY_ASSETS=dir for another assets folder)\n", stderr);
    return 2;
  }
  (void)argv;
  engine::SetMainThread();
  engine::Prefs::UseStore(std::make_shared<engine::MemoryPrefsStore>());
  engine::Engine::Reset();
  auto problems = layout_checker::CheckAll();
  for (auto& p : problems) std::printf("%s\n", p.c_str());
  std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
              engine::Resources::assetsDir().c_str());
  // The scenes' objects go while every system they use is still there, as at the game's end.
  engine::Engine::Reset();
  return problems.empty() ? 0 : 1;
}
