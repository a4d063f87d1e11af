/*
 * Turns each reported exception or log line into a Recorder entry and, in local mode, also into a
 * record of the crash-report file. Both kinds share that file and are told apart by "kind". Of an
 * exception just the what() text is kept, not its type.
 */
#include "engine/sdk/firebase/crashlytics.h"

#include <typeinfo>

#include "engine/sdk/local/local_files.h"
#include "engine/sdk/recorder.h"
#include "engine/sdk/sdk_mode.h"

namespace engine::sdk::firebase {

// Local mode: each report is a line of the data directory's crash-report file.
void Crashlytics::LogException(const std::exception& exception) {
  Recorder::Record("firebase", "Crashlytics.LogException", {{"message", exception.what()}});
  if (IsLocal())
    local::AppendRecord(local::kCrashReportsFile,
                        {{"kind", "exception"}, {"message", exception.what()}});
}

void Crashlytics::Log(const std::string& message) {
  Recorder::Record("firebase", "Crashlytics.Log", {{"message", message}});
  if (IsLocal())
    local::AppendRecord(local::kCrashReportsFile, {{"kind", "log"}, {"message", message}});
}

}  // namespace engine::sdk::firebase
