// What the placement components (app-open, opening formats, MREC, native ad, banner strips,
// debug panel) share: the gate every AdMob request of theirs passes, the platform choices of
// the unit-id lists, and their calls into the facade and the AdMob helper.
//
// The facade and the helper are built alongside these components; a call whose member has
// not landed yet is written here against its final name and forwards to it as soon as it
// exists (the requires-checks below), logging one error meanwhile, so the tree keeps building.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ads/admob_helper.h"
#include "ads/ads_manager.h"
#include "ads/settings/ad_types.h"
#include "engine/core/application.h"
#include "engine/core/main_queue.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/sdk/admob/banner_view.h"
#include "foundation/main_thread_dispatcher.h"

namespace placement {

// An AdMob banner, MREC, app-open or native ad may be requested or shown: the SDK has started
// and the consent service allows ad requests.
bool AdsAllowed();
// "Consent: True SDK: False", for the refusal lines.
std::string AdsAllowedText();

// iPhone (and macOS, which the engine does not run on) reads the _iOS records.
bool IsApple();
engine::RuntimePlatform SamplePlatform();  // the platform whose sample ids a load uses

// SDK answers may come on the network's threads: fn runs on the main thread (at once there,
// else through the dispatcher) and only while the component still exists.
template <class T>
void OnMain(const engine::Ref<T>& self, std::function<void(T&)> fn) {
  auto run = [self, fn = std::move(fn)] {
    if (T* t = self.get()) fn(*t);
  };
  if (engine::IsMainThread())
    run();
  else
    MainThreadDispatcher::Enqueue(std::function<void()>(std::move(run)));
}

// The callback of a request, forgotten before it is called (so a callback that starts another
// request does not lose that one's).
inline AdResultCallback Take(AdResultCallback& slot) {
  AdResultCallback cb = std::move(slot);
  slot = nullptr;
  return cb;
}

// One error line per missing member and run.
void Missing(const char* member);

// AdsManager::HideMrec()
template <class M = AdsManager>
void HideMrec() {
  if constexpr (requires { M::HideMrec(); })
    M::HideMrec();
  else
    Missing("AdsManager::HideMrec");
}

// AdsManager::ShowMrec(position, offset)
template <class M = AdsManager>
void ShowMrec(BannerPos position, glm::ivec2 offset) {
  if constexpr (requires { M::ShowMrec(position, offset); })
    M::ShowMrec(position, offset);
  else
    Missing("AdsManager::ShowMrec");
}

// AdmobHelper::SetAdCustomPosition(view, position, offset): the safe-area placing rule.
template <class H = AdmobHelper>
void SetAdCustomPosition(const std::shared_ptr<engine::sdk::admob::BannerView>& view,
                         BannerPos position, glm::ivec2 offset) {
  if constexpr (requires { H::SetAdCustomPosition(view, position, offset); })
    H::SetAdCustomPosition(view, position, offset);
  else
    Missing("AdmobHelper::SetAdCustomPosition");
}

}  // namespace placement
