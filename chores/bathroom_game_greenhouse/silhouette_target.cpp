/*
 * The renderer's colour is read once in Awake and written back at each start and whenever the
 * blink routine is stopped, so a blink cut short leaves no half-changed tint.
 */
#include "chores/bathroom_game_greenhouse/silhouette_target.h"

#include "engine/core/type_registry.h"

void DonSanTarget::Awake() {
  if (mh_spriteRenderer) firstColor = mh_spriteRenderer->color;
}

void DonSanTarget::StartGame() {
  _indexPos = 0;
  if (mh_target && !pos.empty()) mh_target->transform()->SetLocalPosition(pos[0]);
  if (mh_spriteRenderer) {
    mh_spriteRenderer->gameObject()->SetActive(true);
    mh_spriteRenderer->color = firstColor;
  }
  _color = firstColor;
}

void DonSanTarget::DiactiGame() {
  StopRoutine("IEActiv");
  if (mh_spriteRenderer) mh_spriteRenderer->color = firstColor;
}

ENGINE_DERIVED_COMPONENT(DonSanTarget, C_Target);
