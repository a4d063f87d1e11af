// FirebaseAnalytics: events with parameters, user properties, the collection switch and the
// standard event and parameter names. What the service accepted is kept for tests
// (SentEvents); every call, accepted or not, is in the Recorder.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine::sdk::firebase {

// One named value of an event, held as a 64-bit integer, a double or a text. The constructor picks
// the type from the argument, and that type later decides how the value appears in the analytics
// file. Names are not checked here but when the event is logged.
class Parameter {
 public:
  using Value = std::variant<int64_t, double, std::string>;
  Parameter(std::string name, const char* value)
      : name_(std::move(name)), value_(std::string(value)) {}
  Parameter(std::string name, std::string value)
      : name_(std::move(name)), value_(std::move(value)) {}
  // The int, long and long long constructors all store int64_t. Having each of them keeps a call
  // exact whichever of these types int64_t is on the platform; without the one for long, a long
  // argument would be ambiguous. A bool becomes an int, so true is stored as 1.
  Parameter(std::string name, int value) : name_(std::move(name)), value_(int64_t(value)) {}
  Parameter(std::string name, long value) : name_(std::move(name)), value_(int64_t(value)) {}
  Parameter(std::string name, long long value) : name_(std::move(name)), value_(int64_t(value)) {}
  Parameter(std::string name, double value) : name_(std::move(name)), value_(value) {}
  const std::string& name() const { return name_; }
  const Value& value() const { return value_; }
  std::string ValueText() const;  // "5", "0.5", or the text
  // The stored type counts as well as the value: the integer 1 and the double 1.0 are not equal,
  // though both have the text "1".
  bool operator==(const Parameter&) const = default;

 private:
  std::string name_;
  Value value_;
};

// An accepted event as it was passed in, with parameters in the caller's order and duplicates
// kept.
struct LoggedEvent {
  std::string name;
  std::vector<Parameter> parameters;
  // Null when the name is absent. The pointer leads into this event's own vector, so keep the
  // event alive while using it; for one from SentEvents, that means holding on to the returned
  // copy.
  const Parameter* Find(const std::string& parameterName) const;
};

class FirebaseAnalytics {
 public:
  // These names get no special treatment: they pass the same checks as a name the game makes up.
  static constexpr const char* EventAdImpression = "ad_impression";
  static constexpr const char* EventLevelStart = "level_start";
  static constexpr const char* EventLevelEnd = "level_end";
  static constexpr const char* EventLevelUp = "level_up";
  static constexpr const char* EventEarnVirtualCurrency = "earn_virtual_currency";
  static constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
  static constexpr const char* EventTutorialBegin = "tutorial_begin";
  static constexpr const char* EventTutorialComplete = "tutorial_complete";
  static constexpr const char* ParameterAdPlatform = "ad_platform";
  static constexpr const char* ParameterAdSource = "ad_source";
  static constexpr const char* ParameterAdUnitName = "ad_unit_name";
  static constexpr const char* ParameterAdFormat = "ad_format";
  static constexpr const char* ParameterValue = "value";
  static constexpr const char* ParameterCurrency = "currency";
  static constexpr const char* ParameterLevel = "level";
  static constexpr const char* ParameterLevelName = "level_name";
  static constexpr const char* ParameterSuccess = "success";
  static constexpr const char* ParameterCharacter = "character";
  static constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";
  static constexpr const char* ParameterItemName = "item_name";

  // Affects events logged from now on; those already accepted stay in SentEvents.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
  static void LogEvent(const std::string& name, const std::string& parameterName,
                       const std::string& value);
  static void LogEvent(const std::string& name, const std::string& parameterName, int value);
  // Just one 64-bit overload exists here, so an integer type that is neither int nor int64_t needs
  // a cast to choose between the overloads.
  static void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
  static void LogEvent(const std::string& name, const std::string& parameterName, double value);
  static void SetUserProperty(const std::string& name, const std::string& property);
  static void SetUserId(const std::string& userId);

  // Stand-in state, for tests: what the service took (collection on, valid names).
  static std::vector<LoggedEvent> SentEvents();
  static std::map<std::string, std::string> UserProperties();
  static bool CollectionEnabled();
};

}  // namespace engine::sdk::firebase
