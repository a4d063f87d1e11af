// DessingTab: one tab of the dressing room (character, hat, glasses, shirt) with its two faces.
#pragma once
#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/selectable.h"
#include "foundation/dressing_data.h"

class DessingTab : public engine::Behaviour {
 public:
  DessingType dessingType = DessingType::Character;
  engine::Ref<engine::Button> button;
  engine::SpriteRef onSp, offSp;

  void On(bool isOn);
};
