// Recorder: every call the game makes of an SDK stand-in, with its arguments, in order.
// Tests read it to check what was asked of the SDKs; secrets are recorded masked.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdk {

using CallArgs = std::vector<std::pair<std::string, std::string>>;

struct RecordedCall {
  std::string sdk;        // "admob", "ump", "firebase", "appsflyer", "att", "review"
  std::string operation;  // "InterstitialAd.Load", "ConsentInformation.Update", ...
  CallArgs args;          // in the call's order, as text
  // Ad requests only: whether the consent service allowed ad requests at that moment.
  std::optional<bool> consentAllowed;
  double time = 0;  // steady seconds (simulated in headless runs)

  std::string Arg(const std::string& key) const;  // "" when absent
  bool HasArg(const std::string& key) const;
};

class Recorder {
 public:
  static void Record(std::string sdk, std::string operation, CallArgs args = {},
                     std::optional<bool> consentAllowed = std::nullopt);
  static std::vector<RecordedCall> Calls();  // a copy, safe from any thread
  // The calls of one SDK, of one operation when it is given.
  static std::vector<RecordedCall> Calls(const std::string& sdk, const std::string& operation = "");
  static int Count(const std::string& sdk, const std::string& operation = "");
  static std::string Dump();  // one line per call, for failure messages
  static void Clear();
};

}  // namespace engine::sdk
