/*
 * Runs one press of the player button: StartGame resets it, ActivButton arms it, and the press
 * starts a routine that lowers the music, waits, then reports to c_tvMananger. The _activ flag
 * gates the press, so one arming gives one run.
 */
#include "chores/kitchen_room_cabinet/c_dvd_button.h"

#include "chores/kitchen_room_cabinet/c_tv_mananger.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "foundation/soud_list.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"

void C_DVDButton::Awake() {
  if (SoudList::instance) mh_BGSaund = SoudList::instance->bgSound;
  // Kept so that StartGame can undo the dip IEDoneGame leaves behind.
  if (mh_BGSaund) bgVolume = mh_BGSaund->volume();
}

void C_DVDButton::StartGame() {
  if (mh_BGSaund) mh_BGSaund->SetVolume(bgVolume);
  _activ = false;
  if (mh_particle) mh_particle->SetActive(false);
  if (mh_spriteRenderer && !ms_sprite.empty()) mh_spriteRenderer->sprite = ms_sprite[0];
}

void C_DVDButton::ActivButton() {
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_ActivArrow(mh_arrowParent.get(), 1.2f, 2);
  _activ = true;
}

void C_DVDButton::OnMouseDown() {
  engine::Log::Info("OnMouseDown DVD");
  if (!_activ) return;
  if (dauDiaTf) GameUtil::DoScale(dauDiaTf.get(), 1.1f, 0.9f, 0.2f, 2);
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_turnon, 1);
  // Entry 0 is the resting picture, entry 1 the pressed one; with fewer than two the picture
  // stays.
  if (mh_spriteRenderer && ms_sprite.size() > 1) mh_spriteRenderer->sprite = ms_sprite[1];
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_DiectivArrow();
  if (mh_particle) mh_particle->SetActive(true);
  // Cleared before the routine starts, so a second tap can't restart the dip or report twice.
  _activ = false;
  C_SaundMananger::KeepInLevelFromActive(static_cast<int>(SoundDefine::Saund));
  StartRoutine("IEDoneGame", IEDoneGame());
}

// The music sinks while the player runs; with sound off it sinks all the same.
engine::Routine C_DVDButton::IEDoneGame() {
  float v = mh_BGSaund ? mh_BGSaund->volume() : 0;
  // Stepping by frame time keeps the dip's length independent of frame rate; a volume already at
  // the floor goes straight to the wait.
  while (v > kDipFloor) {
    co_await engine::NextFrame{};
    v -= engine::Time::deltaTime * kDipRate;
    if (mh_BGSaund) mh_BGSaund->SetVolume(v);
  }
  co_await engine::Seconds{kWait};
  if (c_tvMananger) c_tvMananger->DoneGame();
  for (auto& l : mh_light)
    if (l) l->SetActive(false);
}

ENGINE_COMPONENT(C_DVDButton, c_tvMananger, mh_light, mh_particle, mh_arrowParent,
                 mh_spriteRenderer, ms_sprite, dauDiaTf);
