/*
 * Filters and stores log lines behind one mutex: the four level helpers go through Write, which
 * appends to the in-memory capture and prints to stderr, each under its own switch. The query
 * functions see only what was captured. Each function that touches this state takes the
 * non-recursive lock itself, so none may call another while holding it.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<LogLine> g_lines;
bool g_capture = false;
bool g_echo = true;
LogLevel g_echoMin = LogLevel::Info;

const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
    case LogLevel::Exception:
      return "[exception] ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The echo level has no say here: an Info line is captured even when stderr shows errors only.
  if (g_capture) g_lines.push_back({level, text});
  if (g_echo && level >= g_echoMin) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
}
void Log::Info(const std::string& t) { Write(LogLevel::Info, t); }
void Log::Warning(const std::string& t) { Write(LogLevel::Warning, t); }
void Log::Error(const std::string& t) { Write(LogLevel::Error, t); }
void Log::Exception(const std::string& t) { Write(LogLevel::Exception, t); }

void Log::SetCapture(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Turning capture off keeps the lines already stored; ClearCaptured drops them.
  g_capture = on;
}
std::vector<LogLine> Log::Captured() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_lines;
}
void Log::ClearCaptured() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_lines.clear();
}
int Log::Count(LogLevel level) {
  std::lock_guard<std::mutex> lock(g_mutex);
  int n = 0;
  for (auto& l : g_lines) n += l.level == level;
  return n;
}
bool Log::Contains(const std::string& fragment) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& l : g_lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
void Log::SetEchoLevel(LogLevel minimum) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_echoMin = minimum;
}
void Log::SetEcho(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_echo = on;
}

std::string MaskSecret(const std::string& secret) {
  // A secret of four characters or fewer is starred out entirely, since its last four would be all
  // of it; "abcdefgh" becomes "****efgh".
  if (secret.size() <= 4) return std::string(secret.size(), '*');
  return std::string(secret.size() - 4, '*') + secret.substr(secret.size() - 4);
}

}  // namespace engine
