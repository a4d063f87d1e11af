// Guarded calls: every call the engine makes into game code goes through Guarded, so that an
// exception is logged at exception level with who was called, and the engine goes on.
#pragma once
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

void LogCaughtException(const std::string& where, const std::exception_ptr& e);

template <class F>
bool Guarded(const char* where, F&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    LogCaughtException(where, std::current_exception());
    return false;
  }
}

// The same, naming the callee only when something was thrown (describe() -> std::string).
template <class D, class F>
bool GuardedDescribed(D&& describe, F&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    LogCaughtException(describe(), std::current_exception());
    return false;
  }
}

}  // namespace engine
