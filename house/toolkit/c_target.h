// C_Target: the drop target of a chore item. A ghost that blinks where the held item will
// land, and the ordered landing slots handed out one per drop, so items stack or line up.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/sprite_renderer.h"

class C_Target : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> mh_target;                // the highlight, moved slot to slot
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;    // its sprite; the alpha blinks
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer_2;  // optional back sprite, in step
  engine::Color _color = engine::Color::white();
  int _indexPos = 0;
  std::vector<engine::vec3> pos;  // landing slots, local positions of mh_target
  bool myself = false;            // the sprite's own object is shown and hidden

  // Opaque white, first slot, hidden. Leaves a running blink and the back sprite alone.
  virtual void StartGame();
  // Shows the highlight (with the given sprites, when given) and restarts the blink.
  void ActivGame(engine::SpriteRef sprite = nullptr, engine::SpriteRef backSp = nullptr,
                 engine::vec3 backLocal = engine::vec3(0));
  void Reloaded();
  virtual void DiactiGame();  // blink stopped, highlight hidden
  // Where the next item lands (the highlight's world position); then the highlight steps on
  // to the next slot, staying on the last one.
  engine::vec3 ChangePos();
  engine::GameObject* GetObjectTaget() const { return mh_target.get(); }

 private:
  engine::GameObject* Highlight() const;
  void ApplyAlpha(float delta);
  engine::Routine IEActiv();
};
