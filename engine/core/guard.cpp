#include "engine/core/guard.h"

#include <stdexcept>

namespace engine {

void LogCaughtException(const std::string& where, const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Exception(where + ": " + ex.what());
  } catch (...) {
    Log::Exception(where + ": unknown exception");
  }
}

}  // namespace engine
