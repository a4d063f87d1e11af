#include "house/toolkit/c_target.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

engine::GameObject* C_Target::Highlight() const {
  if (myself) return mh_spriteRenderer ? mh_spriteRenderer->gameObject() : nullptr;
  return mh_target.get();
}

void C_Target::StartGame() {
  _color = engine::Color::white();
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
  _indexPos = 0;
  if (mh_target && !pos.empty()) mh_target->transform()->SetLocalPosition(pos[0]);
  if (engine::GameObject* h = Highlight()) h->SetActive(false);
}

void C_Target::ActivGame(engine::SpriteRef sprite, engine::SpriteRef backSp,
                         engine::vec3 backLocal) {
  if (engine::GameObject* h = Highlight()) h->SetActive(true);
  if (sprite && mh_spriteRenderer) mh_spriteRenderer->sprite = sprite;
  if (backSp && mh_spriteRenderer_2) {
    mh_spriteRenderer_2->sprite = backSp;
    mh_spriteRenderer_2->transform()->SetLocalPosition({backLocal.x, backLocal.y, 0.05f});
  }
  Reloaded();
}

void C_Target::Reloaded() {
  StopRoutine("IEActiv");
  StartRoutine("IEActiv", IEActiv());
}

void C_Target::DiactiGame() {
  StopRoutine("IEActiv");
  if (engine::GameObject* h = Highlight()) h->SetActive(false);
}

engine::vec3 C_Target::ChangePos() {
  engine::vec3 at = mh_target ? mh_target->transform()->position() : transform()->position();
  if (_indexPos < static_cast<int>(pos.size()) - 1) {
    ++_indexPos;
    if (mh_target) mh_target->transform()->SetLocalPosition(pos[_indexPos]);
  }
  return at;
}

// The main sprite takes _color with the new alpha; the back sprite's own alpha moves by the
// same step, unclamped.
void C_Target::ApplyAlpha(float delta) {
  _color.a += delta;
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
  if (mh_spriteRenderer_2) mh_spriteRenderer_2->color.a += delta;
}

// From the alpha it has down to 0.2, then between 0.2 and 0.6, about 0.4 s each way.
engine::Routine C_Target::IEActiv() {
  bool rising = false;
  while (true) {
    if (_color.a >= 0.6f && rising) rising = false;  // StartGame reset the colour mid-rise
    if (_color.a > 0.2f && !rising) {
      ApplyAlpha(-engine::Time::deltaTime);
      co_await engine::NextFrame{};
      if (_color.a <= 0.2f) rising = true;
    } else {
      ApplyAlpha(engine::Time::deltaTime);
      co_await engine::NextFrame{};
      if (_color.a >= 0.6f) rising = false;
    }
  }
}

// _color and _indexPos are run-time state (the blink, the slot reached), set by StartGame.
ENGINE_COMPONENT(C_Target, mh_target, mh_spriteRenderer, mh_spriteRenderer_2, pos, myself);
