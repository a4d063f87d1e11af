// Callbacks that arrive on other threads: what they hand to the facade changes its state only on
// the main thread, in a later frame. Run under tsan as well.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ads_test_util.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/sdk/admob/mobile_ads.h"
#include "engine/sdk/sdk_threads.h"

using namespace ads_test;

namespace {

// Where and when a listener ran, to be compared with the main thread's id and with the frame in
// which the workers were started.
struct Seen {
  std::thread::id thread;
  int frame;
};

TEST(AdsFacadeThreads, WorkerThreadsOnlyQueue) {
  engine::testing::World w;
  StartRun(w);
  const std::thread::id main = std::this_thread::get_id();
  std::vector<Seen> seen;
  // The vector has no lock because the listener is expected on the main thread alone. A call from
  // a worker would give a wrong thread id and, under tsan, a data race too.
  AdsManager::OnStateChanged.Add([&](AdType, AdEvent, std::string, std::string) {
    seen.push_back({std::this_thread::get_id(), engine::Time::frameCount});
  });
  // Taken before the workers start and copied into each of them, so that the pause has one owner.
  const uint64_t owner = AdsManager::NewPauseOwner();
  const int called = engine::Time::frameCount;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([i, owner] {
      // Workers 0 and 2 report an interstitial, 1 and 3 a reward, which makes the totals 2, 2 and
      // 4 below.
      AdsManager::SetStatus(i % 2 ? AdType::Reward : AdType::Inter, AdEvent::ShowSuccess, "p", "i",
                            AdMediation::ADMOB, "");
      if (i == 0) AdsManager::PauseApp(true, owner);
      AdsManager::LogImpressionData(AdMediation::ADMOB, "p",
                                    engine::sdk::admob::AdValue{1000, "USD"}, "u");
      AdsManager::LogEvent(AdType::Inter, "ad_from_worker");
    });
  // Joined before anything is checked: all calls have returned, yet no frame has run, so the
  // counters, time scale and listener must still be untouched.
  for (auto& t : workers) t.join();
  EXPECT_EQ(AdsManager::TotalSuccess, 0);
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_TRUE(seen.empty());

  // Frames on the main thread are what carry out the queued work.
  w.Frames(2);
  EXPECT_EQ(AdsManager::TotalSuccess, 4);
  EXPECT_EQ(AdsManager::TotalInterSuccess, 2);
  EXPECT_EQ(AdsManager::TotalRewardSuccess, 2);
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_TRUE(engine::AudioListener::pause);
  ASSERT_EQ(seen.size(), 4u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.thread, main);
    // Strictly later: work done within the calling frame would fail.
    EXPECT_GT(s.frame, called);
  }
  EXPECT_EQ(Sent("ad_from_worker").size(), 4u);
  EXPECT_EQ(Sent("ad_impression_android").size(), 4u);
}

TEST(AdsFacadeThreads, AdmobAnswersOnItsWorkerReachTheHelperOnTheMainThread) {
  engine::testing::World w;
  StartRun(w);
  ASSERT_TRUE(GatherConsent(w));
  // The network was not asked for main-thread events: its answers come on its own thread.
  ASSERT_FALSE(engine::sdk::admob::MobileAds::RaiseAdEventsOnMainThread());
  const std::thread::id main = std::this_thread::get_id();
  std::vector<Seen> seen;
  AdsManager::OnStateChanged.Add([&](AdType t, AdEvent, std::string, std::string) {
    // Only interstitial changes are kept, so other formats cannot fill the list and hide a missing
    // one.
    if (t == AdType::Inter) seen.push_back({std::this_thread::get_id(), engine::Time::frameCount});
  });
  Admob().InterInit();
  // The answer comes from the network's thread, so frames and Settle alternate until the ad is
  // there. Five rounds at most, so a load that never answers fails at the ASSERT instead of
  // hanging.
  for (int i = 0; i < 5 && !Admob().interstitialAd; ++i) {
    w.Frames(1);
    engine::sdk::SdkThreads::Settle();
  }
  ASSERT_TRUE(Admob().interstitialAd);
  // Two more frames give a status change still in the queue time to run before it is read.
  w.Frames(2);
  EXPECT_EQ(Admob().StatusInter(), AdEvent::LoadAvaiable);

  Caller game;
  Admob().ShowInterstitial(game.cb(), "Kitchen", "complete");
  w.Advance(1.5f);
  // The whole list is compared, so order counts, and a repeated or extra event fails as well.
  EXPECT_EQ(*game.heard,
            (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::Show, AdType::Inter},
                                                     {AdEvent::ShowSuccess, AdType::Inter}}));
  EXPECT_EQ(AdsManager::TotalInterSuccess, 1);
  EXPECT_EQ(engine::Time::timeScale, 1);  // closed: the game runs again
  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) EXPECT_EQ(s.thread, main);
}

}  // namespace
