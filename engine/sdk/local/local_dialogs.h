// The local mode's dialogs: the consent service's consent and privacy-options forms (agree or
// decline) and the store's review dialog (stars, then submit, or not now). Each shows through
// the Overlay, captures the pointer while it is up, and hands the answer over at the next
// queue drain on the main thread.
#pragma once
#include <functional>

namespace engine::sdk::local {

enum class ConsentChoice { Agree, Decline };
// Where the consent stand-in keeps the last answer of its drawn form ("agree", "decline"):
// the device store, in the data directory.
inline constexpr const char* kConsentChoiceKey = "ump.consentChoice";

void ShowConsentDialog(bool privacyOptions, std::function<void(ConsentChoice)> done);
void ShowReviewDialog(std::function<void(int stars)> done);  // 0 stars: "Not now"

}  // namespace engine::sdk::local
