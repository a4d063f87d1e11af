// The save file's classes as the phone platform's formatter lays them out: member names and
// types in file order, each bound to the stored field it fills. A protected field of a base
// class appears twice (once plain, once under "Base+field"); both entries name the same field.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace save_schema {

inline constexpr std::string_view kGameLibrary =
    "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kBaseLibrary =
    "Base, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

enum class Kind : uint8_t { Boolean, Int32, Int64, Single, String, Currency, Record };

struct ClassSchema;

struct MemberSchema {
  std::string_view name;
  Kind kind;
  void* (*at)(void* record);  // the stored field inside a record of the owning class
  const ClassSchema* type;    // Record and Currency: the member's class
};

struct ClassSchema {
  std::string_view name;
  std::string_view library;
  std::span<const MemberSchema> members;

  const MemberSchema* Find(std::string_view member, size_t hint) const;
};

// The boxed enumeration: one Int32 member "value__".
extern const ClassSchema kCurrencyType;
extern const ClassSchema kLevelData;
extern const ClassSchema kGameConfig;
extern const ClassSchema kUserData;
extern const ClassSchema kGameData;

// The five class names a save file may contain.
std::span<const std::string_view> ClassNames();

}  // namespace save_schema
