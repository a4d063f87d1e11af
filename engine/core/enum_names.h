// Enum name tables, so layouts write enums by name ("Additive") and logs can print them.
//
//   enum class LoadSceneMode { Single, Additive };
//   ENGINE_ENUM(LoadSceneMode, Single, Additive);
//
// at namespace scope in the enum's own namespace, right after the enum (it is found by
// argument-dependent lookup, so the enum's header must hold it).
#pragma once
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/for_each.h"

namespace engine {

struct EnumNames {
  std::string type;
  std::vector<std::pair<std::string, long long>> values;  // declaration order

  const std::string* NameOf(long long v) const {
    for (auto& [n, x] : values)
      if (x == v) return &n;
    return nullptr;
  }
  const long long* ValueOf(const std::string& name) const {
    for (auto& [n, x] : values)
      if (n == name) return &x;
    return nullptr;
  }
  std::string List() const {  // "Single, Additive" for error messages
    std::string s;
    for (auto& [n, x] : values) s += (s.empty() ? "" : ", ") + n;
    return s;
  }
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EngineEnumNames(static_cast<E*>(nullptr));
};

template <NamedEnum E>
const EnumNames& EnumTable() {
  return EngineEnumNames(static_cast<E*>(nullptr));
}

// The value's name, or its number when the table lacks it.
template <NamedEnum E>
std::string EnumName(E v) {
  const std::string* n = EnumTable<E>().NameOf(static_cast<long long>(v));
  return n ? *n : std::to_string(static_cast<long long>(v));
}

}  // namespace engine

#define ENGINE_ENUM_ENTRY_(E, v) {#v, static_cast<long long>(E::v)},
#define ENGINE_ENUM(E, ...)                                                                        \
  [[maybe_unused]] inline const ::engine::EnumNames& EngineEnumNames(E*) {                         \
    static const ::engine::EnumNames names{#E,                                                     \
                                           {ENGINE_FOR_EACH(ENGINE_ENUM_ENTRY_, E, __VA_ARGS__)}}; \
    return names;                                                                                  \
  }                                                                                                \
  static_assert(true)
