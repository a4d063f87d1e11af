// Log: the engine's four-level log, to stderr and to a capture sink that tests read.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(const std::string& text);  // a message line
  static void Warning(const std::string& text);
  static void Error(const std::string& text);
  static void Exception(const std::string& text);  // a caught exception
  static void Write(LogLevel level, const std::string& text);

  // Capture: every line is kept in memory while capturing (the harness turns it on).
  static void SetCapture(bool on);
  static std::vector<LogLine> Captured();  // a copy, safe from any thread
  static void ClearCaptured();
  static int Count(LogLevel level);                   // captured lines of that level
  static bool Contains(const std::string& fragment);  // any captured line holds it
  // stderr echo: on by default, the harness turns it down to errors only.
  static void SetEchoLevel(LogLevel minimum);
  static void SetEcho(bool on);
};

// The last four characters of a secret, for log lines that must name a key without leaking it.
std::string MaskSecret(const std::string& secret);

}  // namespace engine
