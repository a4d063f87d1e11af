/*
 * Converts between JSON and the save records by walking the member tables of save_schema rather
 * than naming each field here. LoadField starts at the root table, and LoadRecord looks up each
 * JSON key, writes through the member's accessor and calls itself for nested records. ToJson walks
 * the configuration's table the other way. The Kind of a member decides the type its untyped
 * address is cast to, so table and struct must agree.
 */
#include "foundation/game_data_json.h"

#include <cmath>

#include "foundation/save/save_schema.h"

using save_schema::ClassSchema;
using save_schema::Kind;
using save_schema::MemberSchema;

namespace {
// The stored field behind a file member name: the part after "Base+", and an automatic
// property's backing field under the property's name.
std::string FieldName(std::string_view member) {
  // A name such as "Base+_rewardLevel" is reduced to "_rewardLevel".
  if (auto plus = member.rfind('+'); plus != std::string_view::npos) member.remove_prefix(plus + 1);
  constexpr std::string_view kBacking = ">k__BackingField";
  // "<user_id>k__BackingField" becomes "user_id". The size test demands at least one character
  // between the brackets, so "<>k__BackingField" stays as it is.
  if (member.size() > kBacking.size() + 1 && member.front() == '<' && member.ends_with(kBacking))
    member = member.substr(1, member.size() - kBacking.size() - 1);
  return std::string(member);
}

// Returns the first match, so when two entries reduce to one name the earlier is used. The JSON
// key itself is not reduced.
const MemberSchema* FindField(const ClassSchema& schema, const std::string& name) {
  for (const MemberSchema& m : schema.members)
    if (FieldName(m.name) == name) return &m;
  return nullptr;
}

void LoadRecord(const nlohmann::json& j, const ClassSchema& schema, void* record,
                engine::LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a " + std::string(schema.name) + " record");
  // Kept because the loop and nested calls overwrite ctx.field. Inside "gameConfig" the key
  // "_rewardLevel" is reported as "gameConfig._rewardLevel".
  const std::string base = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ctx.field = base.empty() ? it.key() : base + "." + it.key();
    const MemberSchema* m = FindField(schema, it.key());
    // The lines below use m unchecked and so rely on Fail not returning.
    if (!m) ctx.Fail(std::string(schema.name) + " has no field \"" + it.key() + "\"");
    void* at = m->at ? m->at(record) : nullptr;
    const nlohmann::json& v = it.value();
    switch (m->kind) {
      case Kind::Boolean:
        engine::LoadField(v, *static_cast<bool*>(at), ctx);
        break;
      case Kind::Int32:
        engine::LoadField(v, *static_cast<int32_t*>(at), ctx);
        break;
      case Kind::Int64:
        engine::LoadField(v, *static_cast<int64_t*>(at), ctx);
        break;
      case Kind::Single:
        engine::LoadField(v, *static_cast<float*>(at), ctx);
        break;
      case Kind::String: {
        auto& s = *static_cast<std::optional<std::string>*>(at);
        if (v.is_null()) {
          // JSON null leaves the string unset, which the record keeps distinct from an empty one.
          s.reset();
        } else {
          std::string text;
          engine::LoadField(v, text, ctx);
          s = std::move(text);
        }
        break;
      }
      case Kind::Currency: {
        int32_t value = 0;
        // The currency is given as its number, not as a name.
        engine::LoadField(v, value, ctx);
        *static_cast<CurrencyType*>(at) = static_cast<CurrencyType>(value);
        break;
      }
      case Kind::Record:
        LoadRecord(v, *m->type, at, ctx);
        break;
    }
  }
  ctx.field = base;
}
}  // namespace

void LoadField(const nlohmann::json& j, GameData& out, engine::LoadContext& ctx) {
  LoadRecord(j, save_schema::kGameData, &out, ctx);
}

nlohmann::json ToJson(const GameConfig& config) {
  nlohmann::json j = nlohmann::json::object();
  // The accessors take a non-const pointer; this function only reads through it.
  void* record = const_cast<GameConfig*>(&config);
  for (const MemberSchema& m : save_schema::kGameConfig.members) {
    if (m.name.find('+') != std::string_view::npos) continue;  // the base's second copy
    const std::string name(m.name);
    void* at = m.at(record);
    switch (m.kind) {
      case Kind::Boolean:
        j[name] = *static_cast<bool*>(at);
        break;
      case Kind::Int32:
        j[name] = *static_cast<int32_t*>(at);
        break;
      case Kind::Int64:
        j[name] = *static_cast<int64_t*>(at);
        break;
      case Kind::Single: {
        float f = *static_cast<float*>(at);
        // JSON has no notation for infinity or NaN, so these are written as null.
        j[name] = std::isfinite(f) ? nlohmann::json(f) : nlohmann::json(nullptr);
        break;
      }
      case Kind::String: {
        auto& s = *static_cast<std::optional<std::string>*>(at);
        // An unset string is written as "", so the output doesn't show the difference.
        j[name] = s ? nlohmann::json(*s) : nlohmann::json("");
        break;
      }
      case Kind::Currency:
        j[name] = static_cast<int32_t>(*static_cast<CurrencyType*>(at));
        break;
      case Kind::Record:
        break;  // the configuration holds none
    }
  }
  return j;
}
