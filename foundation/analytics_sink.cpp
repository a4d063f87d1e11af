#include "foundation/analytics_sink.h"

namespace {
// Outlives engine resets, like the loaders: it is a link between libraries, not run state.
AnalyticsSink::SetUserFn& Hook() {
  static AnalyticsSink::SetUserFn fn;
  return fn;
}
}  // namespace

void AnalyticsSink::InstallSetUser(SetUserFn fn) { Hook() = std::move(fn); }
const AnalyticsSink::SetUserFn& AnalyticsSink::setUser() { return Hook(); }
void AnalyticsSink::SetUser(const std::string& title, const std::string& value) {
  if (Hook()) Hook()(title, value);
}
