// Records: plain structs that layouts and data assets write as {"field": value, ...}. One
// registration gives the strict reader and Instantiate's copy:
//
//   // object_pool.cpp (LoadField and CopyField declared in object_pool.h)
//   ENGINE_RECORD(PrefAmount, pref, amount);
//
// Every key must be a field of the record: an unknown key fails the load ("PrefAmount has no
// field \"amout\""). Each value is read by its kind's LoadField, the error naming the key. A
// record with a key read its own way writes its LoadField with ReadRecord.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/field_codec.h"
#include "engine/core/for_each.h"

namespace engine {

// read(key, value) reads one key and answers false when the record has no such field.
inline void ReadRecord(const nlohmann::json& j, const std::string& type, LoadContext& ctx,
                       const std::function<bool(const std::string&, const nlohmann::json&)>& read) {
  if (!j.is_object()) ctx.Fail("expected a " + type + " record {\"field\": value, ...}");
  const std::string base = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ctx.field = base.empty() ? it.key() : base + "." + it.key();
    if (!read(it.key(), it.value())) ctx.Fail(type + " has no field \"" + it.key() + "\"");
  }
  ctx.field = base;
}

}  // namespace engine

#define ENGINE_RECORD_LOAD_(T, f) \
  if (key == #f) {                \
    LoadField(v, out.f, ctx);     \
    return true;                  \
  }
#define ENGINE_RECORD_COPY_(T, f) CopyField(src.f, dst.f, ctx);
#define ENGINE_RECORD(T, ...)                                                               \
  void LoadField(const nlohmann::json& j, T& out, ::engine::LoadContext& ctx) {             \
    ::engine::ReadRecord(j, #T, ctx, [&](const std::string& key, const nlohmann::json& v) { \
      using ::engine::LoadField;                                                            \
      ENGINE_FOR_EACH(ENGINE_RECORD_LOAD_, T, __VA_ARGS__)                                  \
      return false;                                                                         \
    });                                                                                     \
  }                                                                                         \
  void CopyField(const T& src, T& dst, const ::engine::CopyContext& ctx) {                  \
    using ::engine::CopyField;                                                              \
    ENGINE_FOR_EACH(ENGINE_RECORD_COPY_, T, __VA_ARGS__)                                    \
  }                                                                                         \
  static_assert(true, "")
