// Shared by the ad network stand-in's files; not for game code.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/sdk/admob/banner_view.h"
#include "engine/sdk/admob/full_screen_ad.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/script.h"

namespace engine::sdk::admob::detail {

// The scripted answer to the next load of a unit id (its own entry, else "*", else success).
std::shared_ptr<const AdLoadAnswer> NextLoad(const std::string& adUnitId);
// An id the network refuses before any script is read: empty, or with blanks around it.
bool InvalidUnitId(const std::string& adUnitId);
std::shared_ptr<LoadAdError> InvalidUnitIdError(const std::string& adUnitId);
std::shared_ptr<LoadAdError> LoadError(const ScriptedError& e, const std::string& adUnitId);
std::shared_ptr<const ResponseInfo> NewResponse();
// Whether the consent service allows ad requests now, for the record of a request.
bool ConsentAllows();
// Ad events: the network's worker, or the main thread when the game asked for it.
void DeliverEvent(std::function<void()> fn);
std::string ExtrasText(const AdRequest& r);
float ScreenScale();  // the screen's own density: pixels per unit
std::vector<AdOutcome> DefaultOutcomes(AdFormat f);
// The banner views still held by the game, in creation order (the drawn test banners).
std::vector<std::shared_ptr<BannerView>> LiveBanners();

}  // namespace engine::sdk::admob::detail
