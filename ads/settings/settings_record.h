// Reading a settings record from its asset file: key by key, each key read by its field's
// LoadField; an unknown key is a load error that names the record and the key.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/field_codec.h"

namespace ads_settings_detail {

// read(key, value) reads one key and answers false when the record has no such field.
inline void ReadRecord(const nlohmann::json& j, const std::string& type, engine::LoadContext& ctx,
                       const std::function<bool(const std::string&, const nlohmann::json&)>& read) {
  if (!j.is_object()) ctx.Fail("expected a " + type + " record");
  const std::string base = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ctx.field = base.empty() ? it.key() : base + "." + it.key();
    if (!read(it.key(), it.value())) ctx.Fail(type + " has no field \"" + it.key() + "\"");
  }
  ctx.field = base;
}

}  // namespace ads_settings_detail
