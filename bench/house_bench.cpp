// The house: entering it from a chore (the controller's request to an interactive house, over
// the cover's fade in and out), and frames of the house with the characters pointing and the
// pointed spots sparkling.
#include <chrono>
#include <vector>

#include "bench/chore_figures.h"
#include "engine/core/engine.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "house/c_game_mananger.h"
#include "house/c_preloader.h"
#include "house/c_start_and_end_hause.h"
#include "house/dev_level.h"

namespace {

bool Interactive() {
  C_GameMananger* gm = C_GameMananger::mc_this.get();
  return gm && C_StartAndEndHause::mc_this && C_StartAndEndHause::mc_this->doneLoad &&
         gm->isDoneLoadLevel && !IsChoreLevel(static_cast<int>(gm->e_level)) &&
         !C_Preloader::IsShown();
}

bool BootHouse(engine::testing::World& w) {
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = "Room";
  return DevLevel::LoadGameScene(true) && w.WaitUntil(Interactive, 15);
}

}  // namespace

// From the return button's request (a chore left half done) to the house taking taps again:
// the frames it takes and the work of each, the layout's destruction included.
BENCH_FIGURE(house_enter) {
  std::vector<double> total, worst, frames;
  for (int run = 0; run < 9; ++run) {
    engine::testing::World w;
    if (!BootHouse(w)) {
      bench::Print("house_enter_failed", 1, "");
      return;
    }
    C_GameMananger::f_ChoiseLevel(static_cast<int>(E_Level::shoes));
    w.WaitUntil([] { return C_GameMananger::mc_this->IsInChore(); }, 5);
    double sum = 0, dearest = 0;
    int n = 0;
    auto step = [&] {
      auto a = std::chrono::steady_clock::now();
      w.Frames(1);
      const double ms = bench::Ms(a, std::chrono::steady_clock::now());
      sum += ms;
      dearest = std::max(dearest, ms);
      ++n;
    };
    auto a = std::chrono::steady_clock::now();
    C_GameMananger::mc_this->Return();
    sum += bench::Ms(a, std::chrono::steady_clock::now());
    while (!Interactive() && n < 600) step();
    total.push_back(sum);
    worst.push_back(dearest);
    frames.push_back(n);
  }
  bench::Print("house_enter", bench::Median(total), "ms");
  bench::Print("house_enter_frames", bench::Median(frames), "frames");
  bench::Print("house_enter_frame_worst", bench::Median(worst), "ms");
}

// The house at rest: every unfinished room's character pointing, its spot sparkling, the
// pointing moving on every 5 s; 600 frames (two turns of the cycle).
BENCH_FIGURE(frame_house) {
  engine::testing::World w;
  if (!BootHouse(w)) {
    bench::Print("frame_house_failed", 1, "");
    return;
  }
  w.Advance(1);
  bench::FrameTimes f;
  f.Time(600, [&](int) { w.Frames(1); });
  f.Print("house");
}
