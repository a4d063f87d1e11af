// The screens around the chores: opening the dressing room (its scene, the pooled cells and the
// dressed character), and frames of the end-of-level screen while it is open.
#include "ads/ads_manager.h"
#include "ads/ump.h"
#include "bench/chore_figures.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "foundation/event_dispatcher.h"
#include "foundation/main_thread_dispatcher.h"
#include "house/c_player_level_done.h"
#include "house/dessing_panel.h"
#include "house/layout_slot.h"

namespace {
class Host : public engine::Behaviour {};
}  // namespace

// Each open from the house's button: the scene loaded on top and woken, its first page built
// and the character dressed; the scene goes again between the runs (not timed). The first open
// reads the files; the median is of the later ones, as a player meets them.
BENCH_FIGURE(dressing_room_open) {
  engine::testing::World w;
  engine::SceneManager::SetBuildList({{"Game", [] {}}, "DessingRoom"});
  engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
  std::vector<double> t;
  double first = 0;
  for (int i = 0; i < 21; ++i) {
    auto a = std::chrono::steady_clock::now();
    engine::SceneManager::LoadScene("DessingRoom", engine::LoadSceneMode::Additive);
    w.Frames(1);
    auto b = std::chrono::steady_clock::now();
    if (!DessingPanel::instance) {
      bench::Print("dressing_room_open_failed", 1, "");
      return;
    }
    (i == 0 ? first : t.emplace_back()) = bench::Ms(a, b);
    DessingPanel::instance->BackBtnOnClicked();
    w.Frames(3);
  }
  bench::Print("dressing_room_open", bench::Median(t), "ms");
  bench::Print("dressing_room_open_first", first, "ms");
}

// The end screen over a won chore: the panel faded in, the character cheering, the reward
// button pulsing, the return armed; 300 frames after the walk-in.
BENCH_FIGURE(frame_end_screen) {
  engine::testing::World w;
  engine::GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
  engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
  engine::GameObject::Create("UMP")->AddComponent<UMP>();  // no consent yet: no ad is shown
  engine::GameObject* slot = engine::GameObject::Create("LevelDone");
  slot->SetActive(false);
  slot->AddComponent<LayoutSlot>()->layout = engine::Resources::LoadTemplate("UI/LevelDone");
  slot->SetActive(true);
  C_PlayerLevelDone* screen = C_PlayerLevelDone::mc_thic.get();
  if (!screen) {
    bench::Print("frame_end_screen_failed", 1, "");
    return;
  }
  w.Frames(1);
  auto* host = engine::GameObject::Create("Chore")->AddComponent<Host>();
  host->StartRoutine(screen->IEActivAnimation(1, nullptr, 7));
  w.Advance(1.5f);
  bench::FrameTimes f;
  f.Time(300, [&](int) { w.Frames(1); });
  f.Print("end_screen");
}
