/*
 * Leads the mirror chore through its stages: mud shown, sponge at work, rag at work, level done.
 * StartGame sets the sponge going; when it has left, ActivReg takes over its bubble count and
 * brings in the rag. Wiped bubbles come back through AddCount, where the first fades the mud and
 * the last ends the chore.
 */
#include "chores/bedroom_loft_rooftop/c_mirror_mananger.h"

#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tween_sprite.h"
#include "house/toolkit/mover_kit.h"

void C_MirrorMananger::StartGame() {
  StopAllRoutines();
  hideMuds = false;
  if (cleanPs) cleanPs->gameObject()->SetActive(false);
  if (c_borderAuto) c_borderAuto->StartGame();
  for (auto& patch : mh_mud) {
    if (!patch) continue;
    if (auto* r = patch->GetComponent<engine::SpriteRenderer>()) {
      // A fade from an earlier play may still be running and would draw the alpha back to 0, so it
      // is killed before the alpha is restored.
      engine::Tweens::Kill(r);
      r->color.a = 1;
    }
    patch->SetActive(true);
  }
  if (c_regMirror) c_regMirror->StartGame();
  if (c_washingMirror) c_washingMirror->ActivGame();
  _count = 0;
  StartRoutine("IEStartGame", IEStartGame());
}

engine::Routine C_MirrorMananger::IEStartGame() {
  co_await MoverKit::Motion(0.8f, [this](float t) {
    const float s = ac_scaleMud.Evaluate(t);
    for (size_t i = 0; i < mh_mud.size() && i < 3; ++i)
      if (mh_mud[i]) mh_mud[i]->transform()->SetLocalScale({s, s, 1});
  });
}

void C_MirrorMananger::ActivReg() {
  hideMuds = true;
  _count = c_washingMirror ? c_washingMirror->_count : 0;
  if (c_regMirror) c_regMirror->ActivGame();
}

void C_MirrorMananger::AddCount() {
  // Only the step from 1 to 0 ends the chore: a late report cannot end it twice.
  const bool last = _count-- == 1;
  // True only from ActivReg to the first report. With twelve bubbles, the first report leaves 11
  // and fades the mud, the next ten only count, and the twelfth finds 1 and finishes.
  if (hideMuds) {
    hideMuds = false;
    for (auto& patch : mh_mud)
      if (patch)
        if (auto* r = patch->GetComponent<engine::SpriteRenderer>()) engine::DOFade(r, 0, 0.5f);
  }
  if (!last) return;
  if (cleanPs) {
    cleanPs->gameObject()->SetActive(true);
    cleanPs->Play();
  }
  if (c_regMirror) c_regMirror->DoneWork();
  DoneGame();
}

void C_MirrorMananger::DoneGame() {
  OnDoneLevel();
  StartRoutine("IEDone", IEDone());
}

engine::Routine C_MirrorMananger::IEDone() {
  co_await engine::Seconds{1};
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_MirrorMananger, LevelsManagerBase, c_washingMirror, c_regMirror,
                         c_borderAuto, c_remuveHauseLevel, mh_mud, ac_scaleMud, cleanPs);
