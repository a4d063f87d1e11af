// Reading a plain record field of a layout ({"name": value, ...}) strictly: every key must be
// one the record knows.
#pragma once
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/core/field_codec.h"

namespace house {

using RecordKey = std::pair<const char*, std::function<void(const nlohmann::json&)>>;

inline void LoadRecord(const nlohmann::json& j, engine::LoadContext& ctx, const char* what,
                       std::initializer_list<RecordKey> keys) {
  if (!j.is_object()) ctx.Fail(std::string("expected a ") + what + " record");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (auto& [name, load] : keys)
      if (it.key() == name) {
        load(it.value());
        known = true;
      }
    if (!known) ctx.Fail(std::string("unknown key \"") + it.key() + "\" in a " + what + " record");
  }
}

}  // namespace house
