// Helpers of the start-up tests: scene 0 from its file over small stand-ins of scenes 1 and 2,
// the scripted SDKs, settings with our own opening-ad unit ids, and a frame-by-frame watch of
// what the player sees and hears while the splash runs.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/ads_toast.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/sdk/firebase/firebase_analytics.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"
#include "engine/testing/world.h"
#include "engine/ui/graphic.h"
#include "services/splash/ads_splash.h"
#include "tests/ads/ads_test_util.h"

namespace splash_test {

namespace sdk = engine::sdk;

inline const std::string kMrec1 = "mrec-open-1", kMrec2 = "mrec-open-2", kMrec3 = "mrec-open-3";
inline const std::string kInter1 = "inter-open-1", kInter2 = "inter-open-2",
                         kInter3 = "inter-open-3";

struct StartOptions {
  std::vector<std::string> mrecIds = {kMrec1};
  std::vector<std::string> interIds = {kInter1};
  std::map<std::string, std::string> remote{};  // remote configuration values
  std::function<void(sdk::ScriptData&)> script{};
  bool settings = true;  // false: the settings asset is left to the resources
  std::function<void(AdsSettings&)> editSettings{};
};

// Scene 0 is the real file; 1 and 2 are stand-ins the tests can recognise.
inline void SetTestBuildList() {
  engine::SceneManager::SetBuildList({
      "Splash",
      {"SelectCharacter", [] { engine::GameObject::Create("Selection"); }},
      {"Game",
       [] {
         auto* cam = engine::GameObject::Create("Main Camera");
         cam->tag = "MainCamera";
         cam->AddComponent<engine::Camera>();
         engine::GameObject::Create("House");
       }},
      {"DessingRoom", [] {}},
  });
}

// The script, the settings and the build list of one run, then scene 0.
inline void Boot(const StartOptions& o = {}) {
  sdk::Script::Edit([&](sdk::ScriptData& s) {
    s.firebase.remote = o.remote;
    if (o.script) o.script(s);
  });
  if (o.settings) {
    auto settings = std::make_shared<AdsSettings>(*AdsSettings::LoadOrThrow());
    settings->ADMOB_Android.mrecOpenIds = o.mrecIds;
    settings->ADMOB_Android.interOpenIds = o.interIds;
    if (o.editSettings) o.editSettings(*settings);
    AdsManager::SetSettingsAds(settings);
  }
  SetTestBuildList();
  engine::SceneManager::LoadScene(0);
}

inline AdsSplash* Splash() { return engine::FindObjectOfType<AdsSplash>(true); }

// What the player saw and heard, frame by frame.
struct Watch {
  std::vector<float> volumes;  // one a frame
  bool splashSeen = false;
  bool showingSeen = false;
  bool gateSeen = false;
  int finishFrame = -1;  // the first frame with IsShowing false
  double finishAt = -1;
  double splashGoneAt = -1;

  void Sample(engine::testing::World& w) {
    volumes.push_back(engine::AudioListener::volume);
    if (Splash()) splashSeen = true;
    if (!splashSeen) return;
    if (AdsSplash::IsShowing) showingSeen = true;
    if (AdsSplash* s = Splash(); s && s->actionScreen && s->actionScreen->activeSelf())
      gateSeen = true;
    if (showingSeen && !AdsSplash::IsShowing && finishFrame < 0) {
      finishFrame = static_cast<int>(volumes.size()) - 1;
      finishAt = w.simulatedSeconds();
    }
    if (finishAt >= 0 && splashGoneAt < 0 && !Splash()) splashGoneAt = w.simulatedSeconds();
  }
  // The frames of the finish step's volume ramp: from the first raise after the mute to 1.
  int RampFrames() const {
    size_t muted = std::find(volumes.begin(), volumes.end(), 0.0f) - volumes.begin();
    size_t top = std::find(volumes.begin() + muted, volumes.end(), 1.0f) - volumes.begin();
    if (top >= volumes.size()) return -1;
    size_t lastMuted = top;
    while (lastMuted > muted && volumes[lastMuted] != 0.0f) --lastMuted;
    return static_cast<int>(top - lastMuted);
  }
};

// Frames until the splash object is gone (or timeout seconds); whether it went.
inline bool RunStart(engine::testing::World& w, Watch* watch = nullptr, float timeout = 90) {
  Watch own;
  Watch& wt = watch ? *watch : own;
  const int limit = static_cast<int>(timeout / w.step());
  wt.Sample(w);
  for (int i = 0; i < limit; ++i) {
    w.Frames(1);
    wt.Sample(w);
    if (wt.splashGoneAt >= 0) return true;
  }
  return false;
}

inline std::vector<std::string> Sent() {
  std::vector<std::string> names;
  for (const auto& e : sdk::firebase::FirebaseAnalytics::SentEvents()) names.push_back(e.name);
  return names;
}

inline bool WasSent(const std::string& name) {
  for (const auto& e : sdk::firebase::FirebaseAnalytics::SentEvents())
    if (e.name == name) return true;
  return false;
}

// Whether needles appear in haystack in this order (other entries may sit between them).
inline ::testing::AssertionResult InOrder(const std::vector<std::string>& haystack,
                                          const std::vector<std::string>& needles) {
  size_t at = 0;
  for (const auto& h : haystack)
    if (at < needles.size() && h == needles[at]) ++at;
  if (at == needles.size()) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  r << "missing \"" << needles[at] << "\" (in order) among:";
  for (const auto& h : haystack) r << "\n  " << h;
  return r;
}

// The toast's progress, each call as "<value> <text>" (the toast logs every one).
inline std::vector<std::string> Progress() {
  std::vector<std::string> out;
  const std::string tag = "AdsToast SetUpdate ";
  for (const auto& l : engine::Log::Captured())
    if (l.text.rfind(tag, 0) == 0) out.push_back(l.text.substr(tag.size()));
  return out;
}

inline std::vector<std::string> LogLines() {
  std::vector<std::string> out;
  for (const auto& l : engine::Log::Captured()) out.push_back(l.text);
  return out;
}

// The unit ids of the ad requests of one kind, in order.
inline std::vector<std::string> Requests(const std::string& operation,
                                         const std::vector<std::string>& among) {
  std::vector<std::string> ids;
  for (const auto& c : sdk::Recorder::Calls("admob", operation)) {
    std::string id = c.Arg("adUnitId");
    for (const auto& a : among)
      if (a == id) ids.push_back(id);
  }
  return ids;
}
inline std::vector<std::string> MrecRequests() {
  return Requests("BannerView.LoadAd", {kMrec1, kMrec2, kMrec3});
}
inline std::vector<std::string> InterRequests() {
  return Requests("InterstitialAd.Load", {kInter1, kInter2, kInter3});
}

using ads_test::NoRequestWithoutConsent;

inline sdk::ScriptedError NoFill() { return sdk::ScriptedError{3, "No fill"}; }

}  // namespace splash_test
