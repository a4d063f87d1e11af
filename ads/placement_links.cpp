/*
 * Answers the ad-gate and platform questions the placement components share, and reports calls
 * whose target does not exist yet. The gate is read from the SDK and the consent service on each
 * call, so a change in either shows at once.
 */
#include "ads/placement_links.h"

#include <set>

#include "ads/ads_text.h"
#include "ads/ump.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/sdk/admob/mobile_ads.h"

namespace {
std::set<std::string> g_missingLogged;
ENGINE_STATIC_RESET(placement_links, { g_missingLogged.clear(); });
}  // namespace

namespace placement {

bool AdsAllowed() { return engine::sdk::admob::MobileAds::IsInitialized() && UMP::CanRequestAds(); }

std::string AdsAllowedText() {
  return std::string("Consent: ") + ads_text::TrueFalse(UMP::CanRequestAds()) +
         " SDK: " + ads_text::TrueFalse(engine::sdk::admob::MobileAds::IsInitialized());
}

bool IsApple() { return engine::Application::platform == engine::RuntimePlatform::IPhonePlayer; }

// The desktop gets Android's sample ids too, as does every platform but iPhone.
engine::RuntimePlatform SamplePlatform() {
  return IsApple() ? engine::RuntimePlatform::IPhonePlayer : engine::RuntimePlatform::Android;
}

void Missing(const char* member) {
  // insert says false for a name already in the set, so a call repeated each frame logs once until
  // the static reset.
  if (g_missingLogged.insert(member).second)
    engine::Log::Error(std::string("[AdsManager] ") + member + " is not available yet");
}

}  // namespace placement
