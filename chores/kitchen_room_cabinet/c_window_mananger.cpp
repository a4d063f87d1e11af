/*
 * Runs one play of the window chore in two phases that share the counter _count. StartGame deals
 * the dirt spots, puts the rag back and starts the sponge; when the sponge has left, it calls
 * ActivReg, which takes over its bubble count and sends in the rag. From then on each bubble
 * reports its counting wipe through AddCount, and the one that brings _count to zero ends the
 * chore through DoneGame.
 */
#include "chores/kitchen_room_cabinet/c_window_mananger.h"

#include "chores/kitchen_room_cabinet/c_window_tools.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tween_sprite.h"
#include "house/house_links.h"
#include "house/toolkit/mover_kit.h"

void C_WindowMananger::StartGame() {
  // An end-of-level wait or a grow-in left from an earlier play must not run on into the new one.
  StopAllRoutines();
  if (lightTf) lightTf->gameObject()->SetActive(false);
  for (auto& ps : sparklePsArr)
    if (ps) ps->gameObject()->SetActive(false);
  // Dealing uses up this copy, so _mudPos stays whole for the next play.
  l_pos.assign(_mudPos.begin(), _mudPos.end());
  for (auto& spot : mh_mud) {
    if (!spot || l_pos.empty()) continue;
    spot->SetActive(true);
    // The wiping phase faded the spots out: a new play shows them dirty again.
    if (auto* r = spot->GetComponent<engine::SpriteRenderer>()) {
      // The fade goes first: one still running would pull the alpha down again after it is set to
      // 1.
      engine::Tweens::Kill(r);
      r->color.a = 1;
    }
    const int i = engine::Random::Range(0, static_cast<int>(l_pos.size()));
    spot->transform()->SetLocalPosition(l_pos[i]);
    // A dealt place is removed, so no entry serves two spots; when places run out, the remaining
    // spots are skipped.
    l_pos.erase(l_pos.begin() + i);
  }
  if (c_regWindow) c_regWindow->StartGame();
  if (c_washingWindow) c_washingWindow->ActivGame();
  // Zero makes AddCount return at once until ActivReg sets the real number.
  _count = 0;
  StartRoutine("IEWaitStart", IEWaitStart());
}

engine::Routine C_WindowMananger::IEWaitStart() {
  co_await engine::Seconds{0.5f};
  StartRoutine("IEStartGame", IEStartGame());
}

engine::Routine C_WindowMananger::IEStartGame() {
  co_await MoverKit::Motion(0.8f, [this](float t) {
    const float s = ac_scaleMud.Evaluate(t);
    for (auto& spot : mh_mud)
      if (spot) spot->transform()->SetLocalScale({s, s, 1});
  });
}

void C_WindowMananger::ActivReg() {
  for (auto& spot : mh_mud)
    if (spot)
      if (auto* r = spot->GetComponent<engine::SpriteRenderer>()) engine::DOFade(r, 0, 0.5f);
  _count = totalCnt = c_washingWindow ? c_washingWindow->_count : 0;
  if (processBar) processBar->SetSize(0);
  // The high mark starts over with the phase, or an earlier play's full bar would hold back every
  // new fill.
  bu = 0;
  if (c_regWindow) c_regWindow->ActivGame();
}

void C_WindowMananger::AddCount() {
  if (_count <= 0) return;  // every bubble is counted once; nothing wins twice
  --_count;
  if (processBar) processBar->SetSize(0);
  if (totalCnt >= _count && totalCnt > 0) {
    // With 25 bubbles the first wipe leaves 24, so v is 1/25 = 0.04; the last gives 1.
    const float v = float(totalCnt - _count) / float(totalCnt);
    if (v > bu) {
      bu = v;
      if (processBar) processBar->Fill(v, false);
    }
  }
  if (_count > 0) return;
  for (auto& ps : sparklePsArr)
    if (ps) {
      ps->gameObject()->SetActive(true);
      ps->Play();
    }
  if (lightTf) lightTf->gameObject()->SetActive(true);
  if (c_regWindow) c_regWindow->DoneWork();
  OnDoneLevel();
  DoneGame();
}

void C_WindowMananger::DoneGame() {
  if (IReturnButton* b = HouseLinks::ReturnButton()) b->f_DiactivButton();
  StartRoutine("IEDone", IEDone());
}

engine::Routine C_WindowMananger::IEDone() {
  // The sparkles and the light get a second on screen before the end-of-level routine takes over.
  co_await engine::Seconds{1};
  co_await IELevelDone(c_remuveHauseLevel.get());
}

ENGINE_DERIVED_COMPONENT(C_WindowMananger, LevelsManagerBase, c_washingWindow, c_regWindow,
                         c_remuveHauseLevel, mh_mud, ac_scaleMud, processBar, sparklePsArr, lightTf,
                         _mudPos);
