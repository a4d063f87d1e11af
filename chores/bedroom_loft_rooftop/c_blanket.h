// C_Blanket: the blanket of the bed-making chore. Armed once the bed is clear; three taps
// spread it (four pictures), the third wakes the pillows.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

class C_BedMananger;

class C_Blanket : public engine::Behaviour {
 public:
  engine::Ref<C_BedMananger> c_bedMananger;
  engine::Ref<engine::SpriteRenderer> mh_SpriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;  // four stages, 0 folded .. 3 spread
  std::vector<engine::vec3> _pos;            // its local position at each stage
  int _id = 0;
  bool _activ = false;

  static constexpr int kSpread = 3;

  void StartGame();
  void ActivGame();  // taps count now; the arrow shows it
  void OnMouseDown() override;

 private:
  void Show(int stage);
};
