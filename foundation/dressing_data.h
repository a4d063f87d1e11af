// DressingData: one item of the dressing catalogue (a character, hat, glasses or shirt) with
// its icon and star price. Whether it is unlocked, and which item of each kind is worn, lives
// in the stored preferences. The worn ids are also the skin names of the dressed character.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/field_codec.h"
#include "engine/render/sprite.h"

enum class DessingType : int32_t { Character = 0, Hat = 1, Glass = 2, Shirt = 3 };
ENGINE_ENUM(DessingType, Character, Hat, Glass, Shirt);

// The playable animals; their names are the character items' ids.
enum class CharacterType : int32_t {
  Bear = 0,
  Bunny = 1,
  Kitten = 2,
  Panda = 3,
  Shiba = 4,
  Rabbit = 5
};
ENGINE_ENUM(CharacterType, Bear, Bunny, Kitten, Panda, Shiba, Rabbit);

class DressingData {
 public:
  DessingType dessingType = DessingType::Character;
  std::string id;
  engine::SpriteRef icon;
  int starPrice = 0;             // -1: free
  bool defaultDressing = false;  // worn when nothing of its kind was picked; counts as unlocked

  // A free or default item reads as unlocked and is stored so on its first read.
  bool Unlocked();
  void SetUnlocked(bool value);
  bool Picked();  // its id is the one stored for its kind, or nothing is and it is the default

  static void SetPicked(const DressingData& dt);
  static void ClearPicked(DessingType dessingType);
  // Picks and unlocks the character whose id matches, ignoring case; false when none does.
  static bool SetPickedCharacter(const std::string& name);
  // The worn id of each kind, "" when none was picked.
  static std::string CharacterAnimName();
  static std::string HatAnimName();
  static std::string GlassAnimName();
  static std::string ShirtAnimName();

  std::string UnlockKey() const;
  static std::string PickedKey(DessingType dessingType);

 private:
  bool unlock = false;  // the last values read or written
  bool picked = false;
};

// The record of a "DressingData" asset file (the characters under Resources/Character).
void LoadField(const nlohmann::json& j, DressingData& out, engine::LoadContext& ctx);
void CopyField(const DressingData& src, DressingData& dst, const engine::CopyContext& ctx);
