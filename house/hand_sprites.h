// HandSprites: the hand picture of each character, for chores that show the character's hand.
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/render/sprite.h"
#include "foundation/dressing_data.h"

struct CharHand {
  CharacterType characterType = CharacterType::Bear;
  engine::SpriteRef sp;
};
void LoadField(const nlohmann::json& j, CharHand& out, engine::LoadContext& ctx);

class HandSprites : public engine::Behaviour {
 public:
  std::vector<CharHand> charHands;

  // The hand of the picked character (exact name match); null when none is listed, so the
  // picture stays as laid out.
  engine::SpriteRef PickedHand() const;
};
