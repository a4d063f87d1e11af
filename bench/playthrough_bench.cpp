// The whole game as one piece: the playthrough test (a fresh install to the finished house,
// headless) timed as its own process, with its peak resident memory; and the game in a window
// with the house on screen, for its peak resident memory (only where there is a display).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench.h"

namespace {

struct Child {
  bool ok = false;
  double wallS = 0;
  double peakMb = 0;
};

// Runs a program to its end; its exit status, wall time and peak resident memory.
Child RunProgram(std::vector<std::string> args) {
  Child c;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Quiet: the figures are the output.
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return c;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return c;
  c.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  c.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return c;
}

}  // namespace

#if defined(TIDY_E2E) && defined(TIDY_GAME)
BENCH_FIGURE(playthrough_36) {
  const Child c =
      RunProgram({TIDY_E2E, "--gtest_filter=Playthrough.AFreshInstallToTheFinishedHouse"});
  if (!c.ok) {
    std::printf("playthrough_36: the playthrough failed (run the test for its messages)\n");
    return;
  }
  bench::Print("playthrough_36_wall", c.wallS, "s");
  bench::Print("playthrough_36_peak_rss", c.peakMb, "MB");
}

BENCH_FIGURE(house_window_rss) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("house_window_rss: no display, not measured\n");
    return;
  }
  char dir[] = "/tmp/tidy-bench-XXXXXX";
  if (!mkdtemp(dir)) return;
  // The start-up (the scripted stand-ins answer at once: no dialog waits for a click) and the
  // house, then a few seconds of the house on screen.
  const Child c =
      RunProgram({TIDY_GAME, "--sdk", "scripted", "--seconds", "20", "--data-dir", dir});
  if (!c.ok) {
    std::printf("house_window_rss: the game did not run to its end\n");
    return;
  }
  bench::Print("house_window_peak_rss", c.peakMb, "MB");
}
#endif
