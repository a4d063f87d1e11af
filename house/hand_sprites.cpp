/*
 * Reads the character and hand picture pairs from the layout and finds the picked character's
 * picture by comparing enum names with the stored animation name.
 */
#include "house/hand_sprites.h"

#include "engine/core/type_registry.h"

void LoadField(const nlohmann::json& j, CharHand& out, engine::LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("a CharHand record is an object {\"characterType\", \"sp\"}");
  // A key that is absent leaves the struct's default in place, while an unknown key is reported.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "characterType")
      engine::LoadField(it.value(), out.characterType, ctx);
    else if (it.key() == "sp")
      engine::LoadField(it.value(), out.sp, ctx);
    else
      ctx.Fail("unknown field '" + it.key() + "' in a CharHand record");
  }
}

engine::SpriteRef HandSprites::PickedHand() const {
  const std::string picked = DressingData::CharacterAnimName();
  for (const CharHand& h : charHands)
    if (engine::EnumName(h.characterType) == picked) return h.sp;
  return nullptr;
}

ENGINE_COMPONENT(HandSprites, charHands);
