// The local mode's test ads: what a tester of a phone build sees, drawn by the engine.
//
//   full-screen   interstitial (a close button after a countdown), rewarded and rewarded
//                 interstitial (the reward after kRewardAfter seconds; closing earlier gives
//                 none), app-open (a "Continue to app" button): opened and impression when it
//                 shows, clicked from its button, closed by the user; the pointer is captured
//                 while it shows (Overlay)
//   banners       every visible BannerView: a strip or a medium-rectangle box at its position;
//                 a tap is OnAdClicked
//   native        generated texts (TestNativeAssets) and pictures (NativePicture)
// Loads with no scripted answer fill after kFillDelay. Unit ids that are not the network's
// sample ids are served all the same, with one warning per id.
#pragma once
#include <memory>
#include <string>

#include "engine/render/texture_2d.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/script.h"

namespace engine {
class RectTransform;
}

namespace engine::sdk::local {

inline constexpr double kFillDelay = 1.0;  // seconds from a load to its fill
inline constexpr float kCloseAfter = 3;    // an interstitial's countdown before its close button
inline constexpr float kRewardAfter = 5;   // a rewarded ad's time before its reward

// A show scripted to fail before it opens fails as scripted, without a drawn ad.
bool FailsBeforeOpening(const AdLoadAnswer& answer);
// Draws the ad (after any other full-screen ad: a second one fails to show). Any thread.
void ShowFullScreenAd(std::shared_ptr<admob::FullScreenAd> ad,
                      std::shared_ptr<const AdLoadAnswer> answer, admob::RewardCallback onReward);
// The overlay's step: draws the visible banner views, takes down the others.
void SyncBanners(RectTransform* safeArea, RectTransform* screen);
// One warning per unit id that is not the sample id of its format.
void NoteUnitId(const std::string& adUnitId, admob::AdFormat format);

// The n-th local native ad's texts (its headline starts with "Test Ad").
NativeAssets TestNativeAssets(int n);
// A picture of a native ad ("icon", "adChoices", "image") of that size, matching its texts.
std::shared_ptr<Texture2D> NativePicture(const std::string& part, glm::ivec2 size,
                                         const std::string& headline);

}  // namespace engine::sdk::local
