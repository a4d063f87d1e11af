/*
 * Demangles a type's name, frees the buffer that the demangler allocates, and falls back to the
 * raw name on failure.
 */
#include "foundation/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace singleton_detail {

std::string TypeName(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : t.name();
}

}  // namespace singleton_detail
