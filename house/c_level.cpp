/*
 * Switches a house spot between its dirty and clean pictures and turns a tap on it into the start
 * of its chore. StartGame and Clear change the picture and _clean together, and ActiveLevel relies
 * on that flag. The saved progress is separate: IsDone reads it, but the caller must decide which
 * picture follows from it.
 */
#include "house/c_level.h"

#include <ctime>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/click_sound.h"
#include "foundation/player_data.h"
#include "foundation/ui_util.h"
#include "house/c_done_room.h"
#include "house/c_game_mananger.h"
#include "house/c_hause_mananger.h"
#include "house/c_player.h"
#include "house/c_saund_mananger.h"
#include "house/c_start_and_end_hause.h"
#include "house/toolkit/c_particle.h"
#include "services/firebase_manager.h"

void C_Level::Awake() {
  if (highLightTf && highLightTf->childCount() > 0) {
    // Switched off here so that the first f_ActivAnimation finds it inactive and plays it.
    hightLightPs = highLightTf->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>();
    if (hightLightPs) hightLightPs->gameObject()->SetActive(false);
  }
}

// Lets a spot be tapped again after the house was switched off and on.
void C_Level::OnDisable() { clicked = false; }

void C_Level::OnMouseUpAsButton() { ActiveLevel(); }

void C_Level::Show(bool clean) {
  if (mh_level.size() > 0 && mh_level[0]) mh_level[0]->SetActive(!clean);
  if (mh_level.size() > 1 && mh_level[1]) mh_level[1]->SetActive(clean);
}

void C_Level::StartGame() {
  mc_trans = transform();
  Show(false);
  _clean = false;
  clicked = false;
}

bool C_Level::IsDone() const { return PlayerData::IsDoneLevel(e_level); }

void C_Level::Clear(bool inGame) {
  if (inGame) C_Particle::f_ActivParticle(transform()->position(), -0.5f, true);
  _clean = true;
  Show(true);
}

void C_Level::f_ActivAnimation() {
  // The spot number picks the character's animation and is also what a tap on the character will
  // open.
  if (c_player) c_player->f_ActivAnimation(_idLevel);
  // A repeated call leaves a running sparkle alone instead of restarting it.
  if (hightLightPs && !hightLightPs->gameObject()->activeSelf()) {
    hightLightPs->gameObject()->SetActive(true);
    hightLightPs->Play();
  }
}

void C_Level::f_DiactivAnimation() {
  if (c_player) c_player->f_DiactivAnimation();
  if (hightLightPs && hightLightPs->gameObject()->activeSelf())
    hightLightPs->gameObject()->SetActive(false);
}

// Each screen-wide check is skipped when its singleton is absent, so a spot also works without
// those controllers.
void C_Level::ActiveLevel() {
  if (UI_Util::IsPointerOverUIElement()) return;
  if (C_StartAndEndHause::mc_this && !C_StartAndEndHause::mc_this->doneLoad) return;
  if (C_GameMananger::mc_this && !C_GameMananger::mc_this->isDoneLoadLevel) return;
  if (C_DoneRoom::mc_this && !C_DoneRoom::mc_this->m_doneWorkRoom) return;
  engine::Log::Info("ActivLevel:" + ToString(e_level) + " clean:" + (_clean ? "True" : "False") +
                    " clicked:" + (clicked ? "True" : "False"));
  if (_clean || clicked) return;
  std::string name = ToString(e_level);
  if (name.empty()) name = "default";
  FirebaseManager::LogLevelStart(static_cast<int>(e_level), name);
  // Set before the level change is asked for, so a second tap stops at the check above.
  clicked = true;
  C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::btn_play));
  // Ends the pointing cycle before the screen changes; ReturnHause or the removal of a won spot
  // starts it again.
  if (C_HauseMananger::mc_this) C_HauseMananger::mc_this->OffAnimations();
  C_GameMananger::f_ChoiseLevel(static_cast<int>(e_level));
  DataRealTime::timeStartLevel = engine::Clock::LocalNow();
}

ENGINE_COMPONENT(C_Level, e_level, c_player, mh_level, highLightTf, _idLevel);
