// The MREC-hiding helper of UI panels, the hidden debug ads panel (switches, test shows and the
// configuration they save) and the SDK package records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/admob_mrec.h"
#include "ads/ads_manager.h"
#include "ads/ads_manager_debug.h"
#include "ads/ads_manager_mrec_helper.h"
#include "ads/ads_manager_ui.h"
#include "ads/package_info.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/sdk/admob/ad_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/data_manager.h"
#include "foundation/debug_mode.h"
#include "foundation/ui_anim.h"
#include "foundation/ui_anim_manager.h"
#include "placements_test_util.h"

using engine::sdk::Recorder;
using placements_test::AdsRun;

namespace {
// The default template argument makes the expression depend on M, so a missing member gives false
// instead of a compile error. The tests are not templates, so both branches of their `if
// constexpr` are still checked: code there may use only members that exist either way.
template <class M = AdsManager>
constexpr bool kHasHideMrec = requires {
  M::HideMrec();
};
// Tests the call with exactly these argument types; a ShowMrec that cannot take them counts as
// absent.
template <class M = AdsManager>
constexpr bool kHasShowMrec = requires {
  M::ShowMrec(BannerPos::TopCenter, glm::ivec2());
};

bool MissingLogged(const std::string& member) {
  return engine::Log::Contains(member + " is not available yet");
}

// A canvas with the animation manager and one panel carrying the animation and the helper. The
// panel is off while its components are added, so both come on together and the helper can find
// the animation.
struct Panel {
  AdsRun run;
  UIAnim* anim = nullptr;
  AdsManagerMrecHelper* helper = nullptr;

  Panel() {
    engine::GameObject* root = engine::CreateUIObject("Canvas");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<UIAnimManager>();
    engine::GameObject* g = engine::CreateUIObject("EndScreen", root->transform());
    g->SetActive(false);
    anim = g->AddComponent<UIAnim>();
    helper = g->AddComponent<AdsManagerMrecHelper>();
    g->SetActive(true);
    run.w.Frames(1);
  }
};
}  // namespace

TEST(MrecHiding, APanelStartingToShowHidesTheMrecAndItsHidingBringsNothingBack) {
  Panel t;
  EXPECT_EQ(t.helper->uiAnim.get(), t.anim);
  // Raised first, so that a hide request can be seen as this flag dropping.
  AdsManager::IsShowMrecRequest = true;
  // A panel switched off while hidden comes on after it reported IsShowing: its helper hears
  // IsShow, at the end of the slide-in.
  t.anim->Show();
  t.run.w.Advance(0.3f);
  EXPECT_EQ(t.anim->status(), UIAnimStatus::IsShow);
  if constexpr (kHasHideMrec<>) {
    EXPECT_FALSE(AdsManager::IsShowMrecRequest);
    t.run.w.Advance(1);
    // Raised again by hand: if hiding the panel called the facade, the flag would drop or change
    // and the check below would fail.
    AdsManager::IsShowMrecRequest = true;
    t.anim->Hide();
    t.run.w.Advance(1);
    EXPECT_TRUE(AdsManager::IsShowMrecRequest) << "hiding the panel calls nothing";
    t.helper->SetEnabled(false);
    // The same show that lowered the flag before, now with the helper disabled, so a listener left
    // registered would show up here.
    t.anim->Show();
    t.run.w.Advance(0.3f);
    EXPECT_TRUE(AdsManager::IsShowMrecRequest) << "a disabled helper no longer listens";
  } else {
    EXPECT_TRUE(MissingLogged("AdsManager::HideMrec")) << "the helper asked the facade";
  }
}

TEST(DebugPanel, EachSwitchSetsItsStateAndItsToggleShowsAndChangesIt) {
  const std::vector<std::string> switches = {
      AdsManagerDebug::TestForceBackupName, AdsManagerDebug::AdUseTestIdName,
      AdsManagerDebug::AdUseBackupName, AdsManagerDebug::AdUseBackupBannerInterName,
      AdsManagerDebug::AdUseBackupRewardInterName};
  // The switches live in three places: a static of the facade, the settings and the game
  // configuration. The last return also catches every name not listed above it, so a new switch
  // needs its own line here.
  auto state = [](const std::string& name) {
    if (name == "TestForceBackup") return AdsManager::TestForceBackup;
    if (name == "AdUseTest") return AdsManager::SettingsAds().useAdmobTestAdUnitId;
    if (name == "AdUseBackup") return AdsManager::GameConfig()->adUseBackup;
    if (name == "AdUseBackupBannerInter") return AdsManager::GameConfig()->adUseBackupBannerInter;
    return AdsManager::GameConfig()->adUseBackupRewardInter;
  };
  for (const std::string& name : switches) {
    SCOPED_TRACE(name);
    // A run per switch, so that a value set by one cannot pass for the work of another.
    AdsRun run;
    AdsManagerDebug::TriggerEvent(name, true);
    EXPECT_TRUE(state(name));
    AdsManagerDebug::TriggerEvent(name, false);
    EXPECT_FALSE(state(name));

    // A toggle of the panel opens on the switch's state, and flipping it switches.
    AdsManagerDebug::TriggerEvent(name, true);
    engine::GameObject* root = engine::CreateUIObject("Canvas");
    root->AddComponent<engine::Canvas>();
    engine::GameObject* g = engine::CreateUIObject(name, root->transform());
    // Kept off until the event name is set, because the panel's component looks up the state when
    // it is enabled.
    g->SetActive(false);
    auto* toggle = g->AddComponent<engine::Toggle>();
    // The toggle starts opposite to the switch and without raising its event, so finding it on
    // afterwards proves that the component read the state.
    toggle->SetIsOnWithoutNotify(false);
    g->AddComponent<AdsManagerUI>()->eventName = name;
    g->SetActive(true);
    EXPECT_TRUE(toggle->isOn());
    // Goes through the toggle's own click handling, so the way from the click to the switch is
    // tested and not just the setter.
    toggle->OnPointerClick();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(state(name));
  }
}

TEST(DebugPanel, WithoutAFacadeOrForOtherNamesNothingChanges) {
  {
    // A run without the facade. The configuration and the static flag can still be read, which is
    // how the test sees that nothing was written. The block ends this run before the next one is
    // made.
    AdsRun run(false);
    AdsManagerDebug::TriggerEvent("AdUseBackup", true);
    AdsManagerDebug::TriggerEvent("TestForceBackup", true);
    EXPECT_FALSE(AdsManager::GameConfig()->adUseBackup);
    EXPECT_FALSE(AdsManager::TestForceBackup);
  }
  AdsRun run;
  // A copy, not a reference: a reference would compare the live configuration with itself and
  // always match.
  const GameConfig before = *AdsManager::GameConfig();
  for (const char* name : {"RequestReadPhoneState", "NoSuchSwitch", ""})
    AdsManagerDebug::TriggerEvent(name, true);
  EXPECT_EQ(*AdsManager::GameConfig(), before);
  EXPECT_FALSE(AdsManager::TestForceBackup);
  EXPECT_FALSE(AdsManager::SettingsAds().useAdmobTestAdUnitId);
}

TEST(DebugPanel, TheConfigurationSwitchesAreSavedWithTheLiveConfiguration) {
  AdsRun run;
  // The save data has to be loaded before the switches are thrown, so that they write into the
  // configuration that Save stores.
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
  run.w.Frames(1);
  ASSERT_TRUE(DataManager::IsLoaded());
  AdsManagerDebug::TriggerEvent("AdUseBackup", true);
  AdsManagerDebug::TriggerEvent("AdUseBackupRewardInter", true);
  AdsManagerDebug::TriggerEvent("AdUseBackupBannerInter", true);
  EXPECT_TRUE(DataManager::GameConfig()->adUseBackup) << "written into the live configuration";
  DataManager::Save();

  // Only what was saved outlives the restart, and the data manager has to be created and loaded
  // again before the values are read.
  run.w.Restart();
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
  run.w.Frames(1);
  ASSERT_TRUE(DataManager::IsLoaded());
  const GameConfig& saved = *DataManager::GameConfig();
  EXPECT_TRUE(saved.adUseBackup);
  EXPECT_TRUE(saved.adUseBackupRewardInter);
  EXPECT_TRUE(saved.adUseBackupBannerInter);
}

TEST(DebugPanel, AdUseTestMakesLaterMrecLoadsUseTheSampleBannerId) {
  AdsRun run;
  run.AllowAds();
  // Thrown before the MREC is set up and loaded. The unit "mrec-1" given below must then not
  // appear in the request.
  AdsManagerDebug::TriggerEvent("AdUseTest", true);
  auto* mrec = engine::GameObject::Create("Mrec")->AddComponent<AdmobMrec>();
  mrec->InitAd({"mrec-1"});
  run.RunToEnd(mrec->IELoadAd(nullptr, "", "default", "default", 3));
  auto loads = Recorder::Calls("admob", "BannerView.LoadAd");
  // Fatal on another count, since the next line reads the first entry.
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].Arg("adUnitId"),
            engine::sdk::admob::SampleAdUnitIds::Banner(engine::RuntimePlatform::Android));
}

TEST(DebugPanel, TestShowsPutPacingAsideAndRequestForcedShowsWhateverTheFlag) {
  AdsRun run(false);
  AdsManager::CheckInstance();  // the resource object, with its network helpers
  DebugMode::SetIsOn(true);     // the test callbacks write debug warnings
  run.AllowAds();
  run.w.Frames(2);
  // Raised to 5 first, so that the 0 read after the test show can only come from the test show
  // lowering it.
  AdsManager::GameConfig()->SetAdShowFromLevel(5);

  AdsManagerDebug::TriggerEvent("TestInterstitial", false);
  // The last show is moved 180 s into the past, and 60 s for the video below, with a second of
  // tolerance for the running clock. It is read before time is advanced, so the show itself has
  // not yet run its course.
  EXPECT_NEAR(AdsManager::LastTimeShowAd(), engine::Clock::SteadySeconds() - 180, 1);
  EXPECT_EQ(AdsManager::GameConfig()->adShowFromLevel(), 0);
  run.w.Advance(3);
  EXPECT_TRUE(engine::Log::Contains("Test Interstitial: ")) << "the test show answered";

  AdsManagerDebug::TriggerEvent("TestVideoReward", false);
  EXPECT_NEAR(AdsManager::LastTimeShowAd(), engine::Clock::SteadySeconds() - 60, 1);
  run.w.Advance(3);
  EXPECT_TRUE(engine::Log::Contains("Test VideoReward: "));

  // Lowered first, so that finding it raised proves the request was made although the event
  // carried false.
  AdsManager::IsShowMrecRequest = false;
  AdsManagerDebug::TriggerEvent("TestMrecDefault", false);  // the flag is ignored for actions
  if constexpr (kHasShowMrec<>) {
    EXPECT_TRUE(AdsManager::IsShowMrecRequest);
    EXPECT_EQ(AdsManager::lastMrecPos, BannerPos::TopCenter);
    EXPECT_EQ(AdsManager::lastOffsetPosition, glm::ivec2(0, -32));
  } else {
    EXPECT_TRUE(MissingLogged("AdsManager::ShowMrec"));
  }
}

TEST(PackageInfo, TheDownloadedFileIsNamedByItsLink) {
  struct Case {
    std::string url, file;
  };
  // A .tgz link gives its last path part. An empty or .txt link gives name and version,
  // "core-1.2". For the .pkg link, and the one whose path has no extension, the result is
  // "core-1.2" + "." + ".pkg", which is where the two dots come from.
  const std::vector<Case> cases = {
      {"https://packages.example/sdk/core-1.2.0.tgz", "core-1.2.0.tgz"},
      {"", "core-1.2"},
      {"https://packages.example/core.pkg", "core-1.2..pkg"},  // the name keeps two dots
      {"https://drive.example/uc?id=42&export=download", "core-1.2..pkg"},
      {"https://packages.example/readme.txt", "core-1.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Designated initialisers have to follow the order in which the members are declared. Members
    // left out keep their defaults, which is how isRequest comes to be true on the next line.
    PackageInfo p{.name = "core", .displayName = "Core", .version = "1.2", .dowloadUrl = c.url};
    EXPECT_TRUE(p.isRequest);
    EXPECT_EQ(p.fileName(), c.file);
  }
  EXPECT_TRUE(PackageInfoSettings{}.packages.empty());
}
