/*
 * Appends each reported SDK call to one process-wide list, stamped with the SDK clock, and answers
 * queries from copies of it. The filtered query feeds the count, and the full copy feeds the text
 * dump, so no reference into the list outlives the mutex that guards it.
 */
#include "engine/sdk/recorder.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/sdk/sdk_threads.h"

namespace engine::sdk {
namespace {
std::mutex g_mutex;
std::vector<RecordedCall> g_calls;
ENGINE_STATIC_RESET(sdk_recorder, {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.clear();
});
}  // namespace

std::string RecordedCall::Arg(const std::string& key) const {
  // The first match wins when a key is repeated. An empty result may also be a stored empty value;
  // HasArg tells the two apart.
  for (auto& [k, v] : args)
    if (k == key) return v;
  return "";
}

bool RecordedCall::HasArg(const std::string& key) const {
  for (auto& [k, v] : args)
    if (k == key) return true;
  return false;
}

void Recorder::Record(std::string sdk, std::string operation, CallArgs args,
                      std::optional<bool> consentAllowed) {
  // Built before the lock is taken, so the clock is never read while g_mutex is held.
  RecordedCall c{std::move(sdk), std::move(operation), std::move(args), consentAllowed,
                 SdkThreads::Now()};
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(std::move(c));
}

std::vector<RecordedCall> Recorder::Calls() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_calls;
}

std::vector<RecordedCall> Recorder::Calls(const std::string& sdk, const std::string& operation) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<RecordedCall> out;
  for (auto& c : g_calls)
    if (c.sdk == sdk && (operation.empty() || c.operation == operation)) out.push_back(c);
  return out;
}

int Recorder::Count(const std::string& sdk, const std::string& operation) {
  // Calls locks g_mutex itself; the mutex is not recursive, so it must not be held here.
  return static_cast<int>(Calls(sdk, operation).size());
}

std::string Recorder::Dump() {
  std::string s;
  for (auto& c : Calls()) {
    s += c.sdk + " " + c.operation + "(";
    // Two arguments give a line such as: admob X.Load(a=1, b=2) consent=refused.
    for (size_t i = 0; i < c.args.size(); ++i)
      s += (i ? ", " : "") + c.args[i].first + "=" + c.args[i].second;
    s += ")";
    if (c.consentAllowed) s += *c.consentAllowed ? " consent=allowed" : " consent=refused";
    s += "\n";
  }
  return s;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.clear();
}

}  // namespace engine::sdk
