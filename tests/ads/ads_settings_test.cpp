// The ad vocabulary and the settings asset: the shipped asset by name, the two getters when it
// is missing or damaged, a new asset's defaults, the network selector and the platform's ids.
#include "ads/settings/ads_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/sdk/admob/ad_types.h"
#include "engine/testing/world.h"

using engine::Log;
using M = AdMediation;
namespace admob = engine::sdk::admob;

namespace {

// The directory is made first because an ofstream does not create missing folders. The stream is a
// temporary, so the file is flushed and closed when the statement ends, and a load on the caller's
// next line reads the whole text.
void WriteAsset(const std::string& dir, const std::string& text) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/AdsSettingsAsset.json") << text;
}

TEST(AdsSettings, TheShippedAssetLoadsByName) {
  engine::testing::World w;
  AdsSettings* s = AdsSettings::Instance();
  // Fatal on null, because the lines below dereference the pointer.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(AdsSettings::Instance(), s) << "cached";
  EXPECT_EQ(AdsSettings::LoadOrThrow().get(), s) << "the facade's getter has the same object";
  EXPECT_EQ(s->adsNetWork, std::vector<M>{M::ADMOB});
  EXPECT_EQ(s->useBanner, M::ADMOB);
  EXPECT_EQ(s->bannerPosition, BannerPos::BottomCenter);

  // The ids are the network's published samples; the key is a 22-character placeholder.
  for (auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer}) {
    // ADMOB() picks its record from this static at the time of the call, so the reference has to
    // be fetched again after each change of platform.
    engine::Application::platform = platform;
    const AdUnitId& ids = s->ADMOB();
    EXPECT_EQ(ids.bannerId(), admob::SampleAdUnitIds::Banner(platform));
    EXPECT_EQ(ids.interId(), admob::SampleAdUnitIds::Interstitial(platform));
    EXPECT_EQ(ids.rewardId(), admob::SampleAdUnitIds::Rewarded(platform));
    EXPECT_EQ(ids.appOpenId(), admob::SampleAdUnitIds::AppOpen(platform));
    EXPECT_EQ(ids.rewardInterId(), admob::SampleAdUnitIds::RewardedInterstitial(platform));
    // The two open formats are held to samples of other formats: interOpenId to the interstitial's
    // and mrecOpenId to the banner's. Seven getters are thus checked against five samples.
    EXPECT_EQ(ids.interOpenId(), admob::SampleAdUnitIds::Interstitial(platform));
    EXPECT_EQ(ids.mrecOpenId(), admob::SampleAdUnitIds::Banner(platform));
  }
  EXPECT_EQ(s->AppsFlyerDevKey.size(), 22u);
  // The cast matters: char may be signed, and std::isalnum is undefined for negative values other
  // than EOF.
  for (char c : s->AppsFlyerDevKey) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
}

TEST(AdsSettings, AMissingAssetIsNoneThroughOneGetterAndAnExceptionThroughTheOther) {
  engine::testing::World w;
  const std::string dir = w.dataDir() + "/res";
  // The only root is a directory that does not exist yet, so the shipped asset cannot be found in
  // its place.
  engine::Resources::SetRoots({dir});
  EXPECT_EQ(AdsSettings::Instance(), nullptr);
  try {
    AdsSettings::LoadOrThrow();
    // Reached only when nothing was thrown. It records the failure without leaving the test, so
    // the retry below still runs.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    // The whole text is compared, spelling and spacing included, so a reworded message in the
    // settings code has to be changed here too.
    EXPECT_STREQ(e.what(),
                 "[AdsManager]AdsSettings NULL --> Please creat from Base SDK/Ads Settings");
  }

  // Tried again on the next use.
  WriteAsset(dir, R"({"format": "tidyhouse-asset", "type": "AdsSettings", "useBanner": "NONE"})");
  ASSERT_NE(AdsSettings::Instance(), nullptr);
  EXPECT_EQ(AdsSettings::Instance()->useBanner, M::NONE);
  EXPECT_EQ(AdsSettings::Instance()->adsNetWork, (std::vector<M>{M::IRON, M::ADMOB}))
      << "what the file leaves out keeps a new asset's value";
}

TEST(AdsSettings, ADamagedAssetIsRefusedWithItsField) {
  // Each text breaks one thing: an unknown key, an unknown network name in a list, a string where
  // a list belongs, and a selector number that is refused. The logged part is the path to the
  // field, with an index for list entries ("adsNetWork[1]" is the second) and a dot for nested
  // records.
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {R"({"format": "tidyhouse-asset", "type": "AdsSettings", "useBaner": "ADMOB"})",
       "AdsSettings has no field \"useBaner\""},
      {R"({"format": "tidyhouse-asset", "type": "AdsSettings", "adsNetWork": ["ADMOB", "UNITY"]})",
       "adsNetWork[1]"},
      {R"({"format": "tidyhouse-asset", "type": "AdsSettings",
           "ADMOB_iOS": {"interIds": "ca-app-pub-1/2"}})",
       "ADMOB_iOS.interIds"},
      {R"({"format": "tidyhouse-asset", "type": "AdsSettings", "_flagsNetWork": 9})",
       "_flagsNetWork"},
  };
  for (const auto& c : cases) {
    // A World per case gives each its own data directory and keeps the cases apart.
    engine::testing::World w;
    const std::string dir = w.dataDir() + "/res";
    engine::Resources::SetRoots({dir});
    WriteAsset(dir, c.text);
    // This call does the load that should log the field, so it stands before the log check. The
    // same damage then has to come out of the other getter as an exception.
    EXPECT_EQ(AdsSettings::Instance(), nullptr) << c.text;
    EXPECT_TRUE(Log::Contains(c.logged)) << c.text;
    EXPECT_THROW(AdsSettings::LoadOrThrow(), std::runtime_error) << c.text;
  }
}

TEST(AdsSettings, ANewAssetAndItsNetworkSelector) {
  engine::testing::World w;
  AdsSettings fresh;
  EXPECT_EQ(fresh.adsNetWork, (std::vector<M>{M::IRON, M::ADMOB}));
  EXPECT_EQ(fresh.useBanner, M::IRON);
  EXPECT_EQ(fresh.useMRec, M::ADMOB);
  EXPECT_EQ(fresh.customSafeBannerArea, 50);
  EXPECT_EQ(fresh.autoReLoadMax, 3);
  EXPECT_FLOAT_EQ(fresh.ratioInterPerReward, 5);
  // The selector is a sum: IRON is 1, MAX 2 and ADMOB 4, so the default list of IRON and ADMOB
  // gives 5. The getter also stores what it derives, which is why the field is checked after this
  // call and not before.
  EXPECT_EQ(fresh.flagsNetWork(), static_cast<M>(5));
  EXPECT_EQ(fresh._flagsNetWork, static_cast<M>(5)) << "the derived value is kept";

  // Reading derives the selector from the list; a list it has no choice for gives 0, unkept.
  const struct {
    // MAX with ADMOB gives 2 + 4 = 6, and ADMOB alone 4. IRON alone reads as 0, although writing 1
    // produces exactly that list, so reading and writing are not inverses for it.
    std::vector<M> list;
    int flags;
  } reads[] = {{{M::MAX, M::ADMOB}, 6}, {{M::ADMOB}, 4}, {{M::IRON}, 0}, {{}, 0}};
  for (const auto& r : reads) {
    AdsSettings s;
    s.adsNetWork = r.list;
    // The getter runs first because it is what fills the field compared on the next line.
    EXPECT_EQ(static_cast<int>(s.flagsNetWork()), r.flags);
    EXPECT_EQ(static_cast<int>(s._flagsNetWork), r.flags);
  }

  // Writing replaces the list.
  const struct {
    int flags;
    std::vector<M> list;
    // True just for the rows whose list holds IRON, 1 and 5; the setter has to keep this flag in
    // step with the list.
    bool showIRON;
    // Null means that the write must log nothing, as with 0, which clears the list silently; 3 and
    // 7 also clear it but log that they are not supported.
    const char* logged;
  } writes[] = {
      {1, {M::IRON}, true, "Use Mediation: IRON"},
      {2, {M::MAX}, false, "Use Mediation: MAX"},
      {4, {M::ADMOB}, false, "Use Mediation: ADMOB"},
      {5, {M::IRON, M::ADMOB}, true, "Use Mediation: IRON + ADMOB"},
      {6, {M::MAX, M::ADMOB}, false, "Use Mediation: MAX + ADMOB"},
      {3, {}, false, "NOT SUPPORT"},
      {7, {}, false, "NOT SUPPORT"},
      {0, {}, false, nullptr},
  };
  for (const auto& c : writes) {
    AdsSettings s;
    // No row writes 8. Without this start value a row could match the stored selector and be
    // skipped by the setter's equality check, which the end of this test shows.
    s._flagsNetWork = static_cast<M>(8);  // anything the write differs from
    // Lines left from the row before could satisfy Contains, and would break the check that
    // writing 0 is silent.
    Log::ClearCaptured();
    s.SetFlagsNetWork(static_cast<M>(c.flags));
    EXPECT_EQ(s.adsNetWork, c.list) << c.flags;
    EXPECT_EQ(s.showIRON, c.showIRON) << c.flags;
    // An unsupported selector is not stored as given: 3 and 7 end as 0, like an empty list.
    EXPECT_EQ(static_cast<int>(s._flagsNetWork), c.list.empty() ? 0 : c.flags) << c.flags;
    if (c.logged)
      EXPECT_TRUE(Log::Contains(c.logged)) << c.flags;
    else
      EXPECT_TRUE(Log::Captured().empty()) << "silently";
  }
  AdsSettings same;
  // The field is set directly, so it disagrees with the default list. Had the setter done its
  // work, the list would have become ADMOB alone; finding both networks proves that it returned
  // early.
  same._flagsNetWork = M::ADMOB;
  same.SetFlagsNetWork(M::ADMOB);
  EXPECT_EQ(same.adsNetWork, (std::vector<M>{M::IRON, M::ADMOB}))
      << "an equal value changes nothing";
}

TEST(AdsSettings, UnitIdsAndThePlatformsRecords) {
  engine::testing::World w;
  AdUnitId ids;
  EXPECT_EQ(ids.interId(), std::nullopt) << "none, not \"\"";
  ids.interIds = {"a", "b"};
  // The getter takes the front of the list; "b" is not looked at here.
  EXPECT_EQ(ids.interId(), "a");

  AdsSettings s;
  s.ADMOB_Android.bannerIds = {"android"};
  s.ADMOB_iOS.bannerIds = {"ios"};
  s.MAX_Android.interUnitId = "max-android";
  s.MAX_iOS.interUnitId = "max-ios";
  s.ironAndroidAppKey = "iron-android";
  s.ironIOSAppKey = "iron-ios";
  // Nothing has set the platform yet, so the run's starting platform has to select the Android
  // records.
  EXPECT_EQ(s.ADMOB().bannerId(), "android");
  EXPECT_EQ(s.MAX().interUnitId, "max-android");
  EXPECT_EQ(s.ironAppKey(), "iron-android");
  // The same object answers differently from here on: the choice is made at each call, with no
  // reload.
  engine::Application::platform = engine::RuntimePlatform::IPhonePlayer;
  EXPECT_EQ(s.ADMOB().bannerId(), "ios");
  EXPECT_EQ(s.MAX().interUnitId, "max-ios");
  EXPECT_EQ(s.ironAppKey(), "iron-ios");
  engine::Application::platform = engine::RuntimePlatform::LinuxPlayer;
  EXPECT_EQ(s.ADMOB().bannerId(), "android") << "every other platform reads the Android ids";
}

TEST(AdVocabulary, FullScreenFormatsAndTheirCounters) {
  // The rows keep one rule: a format has a counter exactly when it is full screen. Reward and
  // RewardInter count as rewarded and the other full-screen formats as interstitials, so a
  // rewarded interstitial does not raise the interstitial count.
  const struct {
    AdType type;
    bool fullScreen;
    AdCounter counts;
  } cases[] = {
      {AdType::Inter, true, AdCounter::Interstitial},
      {AdType::Reward, true, AdCounter::Rewarded},
      {AdType::Banner, false, AdCounter::None},
      {AdType::AppOpen, true, AdCounter::Interstitial},
      {AdType::Mrec, false, AdCounter::None},
      {AdType::RewardInter, true, AdCounter::Rewarded},
      {AdType::InterOpen, true, AdCounter::Interstitial},
      {AdType::MrecOpen, false, AdCounter::None},
      {AdType::MrecInter, true, AdCounter::Interstitial},
      {AdType::InGame, false, AdCounter::None},
      {AdType::Native, false, AdCounter::None},
      {AdType::NativeInter, true, AdCounter::Interstitial},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFullScreen(c.type), c.fullScreen) << engine::EnumName(c.type);
    EXPECT_EQ(CountsAs(c.type), c.counts) << engine::EnumName(c.type);
  }
  // The numbers and the spelling are pinned. An enumerator inserted earlier without a number of
  // its own would shift those after it, and EnumName returns the name exactly as the code spells
  // it.
  EXPECT_EQ(static_cast<int>(AdEvent::Exception), 17);
  EXPECT_EQ(engine::EnumName(AdEvent::LoadNotAvaiable), "LoadNotAvaiable");
  EXPECT_EQ(static_cast<int>(AdType::NativeInter), 11);
  EXPECT_EQ(static_cast<int>(BannerPos::RightCenter), 5);
}

}  // namespace
