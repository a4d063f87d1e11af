/*
 * Checks events and user properties against the service's limits, keeps in memory what passes and,
 * in local mode, writes it to the analytics file as well. The LogEvent overloads all end in Send,
 * which records the call first, with the reason if it is dropped, and stores it afterwards;
 * SetUserProperty keeps the same order with tighter limits. g_mutex guards the switch, the sent
 * events and the properties, and is released before the Recorder or the file is used.
 */
#include "engine/sdk/firebase/firebase_analytics.h"

#include <cctype>
#include <charconv>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/sdk/local/local_files.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/sdk_mode.h"

namespace engine::sdk::firebase {
namespace {
std::mutex g_mutex;
bool g_collection = true;
std::vector<LoggedEvent> g_sent;
std::map<std::string, std::string> g_properties;

// The service's naming rule: a letter, then letters, digits and underscores, not too long,
// and none of its reserved prefixes. It drops what breaks the rule.
bool ValidName(const std::string& n, size_t maxLength) {
  // The cast matters: isalpha and isalnum are undefined for negative values, which a plain char
  // can hold for bytes outside ASCII.
  if (n.empty() || n.size() > maxLength || !std::isalpha(static_cast<unsigned char>(n[0])))
    return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  // rfind with position 0 can match only at the start, so this is a prefix test: "ga_start" is
  // refused, "gala" and "my_ga_event" pass. Case counts, so "GA_start" passes too.
  for (const char* reserved : {"firebase_", "google_", "ga_"})
    if (n.rfind(reserved, 0) == 0) return false;
  return true;
}

// Keeps the value's type in the file: numbers stay JSON numbers, whereas the Recorder gets them as
// text from ValueText.
nlohmann::ordered_json ValueJson(const Parameter& p) {
  if (auto* i = std::get_if<int64_t>(&p.value())) return *i;
  if (auto* d = std::get_if<double>(&p.value())) return *d;
  return std::get<std::string>(p.value());
}

// Local mode: what the service took goes to the data directory's analytics file.
void Write(const char* kind, const std::string& name, nlohmann::ordered_json parameters) {
  if (!IsLocal()) return;
  nlohmann::ordered_json line;
  line["kind"] = kind;
  line["name"] = name;
  line["parameters"] = std::move(parameters);
  local::AppendRecord(local::kAnalyticsFile, line);
}

void Send(const std::string& name, const std::vector<Parameter>& params) {
  CallArgs args{{"name", name}};
  for (auto& p : params) args.emplace_back(p.name(), p.ValueText());
  std::string dropped;
  bool collection;
  {
    // The switch is copied so that the checks and the Recorder call below run without the lock.
    std::lock_guard<std::mutex> lock(g_mutex);
    collection = g_collection;
  }
  // The first reason found is the one reported. With collection off the names are not checked at
  // all; 25 parameters pass and 26 do not.
  if (!collection)
    dropped = "collection off";
  else if (!ValidName(name, 40))
    dropped = "invalid event name";
  else if (params.size() > 25)
    dropped = "more than 25 parameters";
  // One bad parameter name drops the whole event, not just that parameter, and the first bad one
  // is named.
  for (auto& p : params)
    if (dropped.empty() && !ValidName(p.name(), 40)) dropped = "invalid parameter name " + p.name();
  if (!dropped.empty()) args.emplace_back("dropped", dropped);
  Recorder::Record("firebase", "FirebaseAnalytics.LogEvent", std::move(args));
  if (!dropped.empty()) {
    // Collection being off is the app's own choice, so it brings no warning; broken names and
    // limits do.
    if (IsLocal() && dropped != "collection off")
      Log::Warning("Analytics stand-in dropped event \"" + name + "\": " + dropped);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sent.push_back({name, params});
  }
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  // A name given twice keeps its last value in the file, while g_sent holds both parameters.
  for (auto& x : params) p[x.name()] = ValueJson(x);
  Write("event", name, std::move(p));
}

ENGINE_STATIC_RESET(sdk_firebase_analytics, {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_collection = true;
  g_sent.clear();
  g_properties.clear();
});
}  // namespace

std::string Parameter::ValueText() const {
  if (auto* i = std::get_if<int64_t>(&value_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&value_)) {
    char buf[32];
    // to_chars gives the shortest text that reads back as the same double, whatever the locale:
    // 0.5 becomes "0.5" and 5.0 becomes "5", the same text as the integer 5. It writes no closing
    // zero, so the string is built from the range up to r.ptr. The 32 bytes hold any double in
    // this form.
    auto r = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, r.ptr);
  }
  return std::get<std::string>(value_);
}

const Parameter* LoggedEvent::Find(const std::string& parameterName) const {
  // With duplicate names the first one is returned, unlike the analytics file, where the last one
  // stays.
  for (auto& p : parameters)
    if (p.name() == parameterName) return &p;
  return nullptr;
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  Recorder::Record("firebase", "FirebaseAnalytics.SetAnalyticsCollectionEnabled",
                   {{"enabled", enabled ? "true" : "false"}});
  std::lock_guard<std::mutex> lock(g_mutex);
  g_collection = enabled;
}

void FirebaseAnalytics::LogEvent(const std::string& name) { Send(name, {}); }
void FirebaseAnalytics::LogEvent(const std::string& name,
                                 const std::vector<Parameter>& parameters) {
  Send(name, parameters);
}
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                                 const std::string& value) {
  Send(name, {Parameter(parameterName, value)});
}
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                                 int value) {
  Send(name, {Parameter(parameterName, value)});
}
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                                 int64_t value) {
  Send(name, {Parameter(parameterName, value)});
}
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                                 double value) {
  Send(name, {Parameter(parameterName, value)});
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& property) {
  CallArgs args{{"name", name}, {"value", property}};
  // User properties are shorter than events: 24 characters of name, 36 of value.
  std::string dropped;
  // Unlike Send, this does not look at the collection switch. A name of 24 characters passes and
  // one of 25 does not; the value's length is counted in bytes.
  if (!ValidName(name, 24))
    dropped = "invalid property name";
  else if (property.size() > 36)
    dropped = "value longer than 36 characters";
  if (!dropped.empty()) args.emplace_back("dropped", dropped);
  Recorder::Record("firebase", "FirebaseAnalytics.SetUserProperty", std::move(args));
  if (!dropped.empty()) {
    if (IsLocal())
      Log::Warning("Analytics stand-in dropped user property \"" + name + "\": " + dropped);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Setting a property again replaces its value here, while the file gains another record.
    g_properties[name] = property;
  }
  Write("userProperty", name, {{"value", property}});
}

void FirebaseAnalytics::SetUserId(const std::string& userId) {
  Recorder::Record("firebase", "FirebaseAnalytics.SetUserId", {{"userId", userId}});
  // The id is recorded and written without any check and is not kept in memory, so UserProperties
  // does not show it.
  Write("userId", "user_id", {{"value", userId}});
}

std::vector<LoggedEvent> FirebaseAnalytics::SentEvents() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Returned as a copy made under the lock, so the caller can walk it while other threads log
  // events.
  return g_sent;
}

std::map<std::string, std::string> FirebaseAnalytics::UserProperties() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_properties;
}

bool FirebaseAnalytics::CollectionEnabled() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_collection;
}

}  // namespace engine::sdk::firebase
