// cold_start: from a fresh engine to the house a child can play in (the splash gone, the
// house taking taps), headless, with the scripted SDKs answering at once. Wall
// time and the simulated time the start's own waits take; ads off (a build under review), then
// ads on with every opening ad filled (the age gate left to close by itself).
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/sdk/script.h"
#include "engine/testing/world.h"
#include "house/c_game_mananger.h"
#include "house/c_preloader.h"
#include "house/c_start_and_end_hause.h"
#include "services/splash/ads_splash.h"
#include "services/splash/build_list.h"

namespace {

struct ColdStart {
  double wallMs = 0;
  double simulatedS = 0;
  double splashS = 0;  // simulated seconds until the splash finished
};

// The splash gone and the house taking taps (its start slide over, no cover up).
bool Interactive() {
  C_GameMananger* gm = C_GameMananger::mc_this.get();
  return !engine::FindObjectOfType<AdsSplash>(true) && gm && gm->isDoneLoadLevel &&
         C_StartAndEndHause::mc_this && C_StartAndEndHause::mc_this->doneLoad &&
         !C_Preloader::IsShown();
}

ColdStart Run(bool adsOn) {
  auto start = std::chrono::steady_clock::now();
  engine::testing::World w;
  engine::sdk::Script::Edit([&](engine::sdk::ScriptData& s) {
    if (!adsOn) s.firebase.remote = {{"bundleVersion", "0"}};
  });
  engine::SceneManager::SetBuildList(startup::BuildList());
  engine::SceneManager::LoadScene(0);
  w.Frames(2);  // the splash is there
  ColdStart r;
  w.WaitUntil([] { return !AdsSplash::IsShowing; }, 120);
  r.splashS = w.simulatedSeconds();
  w.WaitUntil(Interactive, 120);
  r.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.simulatedS = w.simulatedSeconds();
  return r;
}

void Figures(const std::string& name, bool adsOn) {
  std::vector<double> wall;
  ColdStart r;
  for (int i = 0; i < 5; ++i) {
    r = Run(adsOn);  // the simulated times are the same every run
    wall.push_back(r.wallMs);
  }
  std::sort(wall.begin(), wall.end());
  bench::Print(name + "_wall", wall[wall.size() / 2], "ms");
  bench::Print(name + "_simulated", r.simulatedS, "s");
  bench::Print(name + "_splash_simulated", r.splashS, "s");
}

}  // namespace

BENCH_FIGURE(cold_start) {
  Figures("cold_start_ads_off", false);
  Figures("cold_start_ads_on", true);
}
