/*
 * Slides the start menu's buttons in and out along curves, answers their clicks, and animates
 * clouds, smoke and a butterfly. StartGame locks the buttons, moves them in and unlocks them when
 * the slide ends. A click then passes from C_StartButton to ClickButton, where only the play
 * button goes further than a sound: it starts the slide back and hands e_level to the level
 * controller. The decoration routines run frame by frame for as long as their _activ flag is set.
 */
#include "house/c_start_mananger.h"

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/click_sound.h"
#include "house/c_game_mananger.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_border_auto.h"

void C_StartButton::OnMouseDown() {
  if (_activ && c_startMananger) c_startMananger->ClickButton(e_butoon);
}

void C_StartMananger::SetAll(bool activ) {
  for (auto& b : c_startButton)
    if (b) b->_activ = activ;
}

void C_StartMananger::StartGame() {
  for (auto& b : c_borderAuto)
    if (b) b->StartGame();
  SetAll(false);
  StartRoutine("IEActivButton", IEActivButton());
}

// The first three buttons travel along x and the fourth along y, each keeping its other
// coordinates. A button without a curve at its index stays where it is.
void C_StartMananger::Pose(float t) {
  for (size_t i = 0; i < mh_button.size() && i < ac_moveButton.size() && i < 4; ++i) {
    if (!mh_button[i]) continue;
    engine::vec3 p = mh_button[i]->localPosition();
    if (i < 3)
      p.x = ac_moveButton[i].Evaluate(t);
    else
      p.y = ac_moveButton[i].Evaluate(t);
    mh_button[i]->SetLocalPosition(p);
  }
}

engine::Routine C_StartMananger::IEActivButton() {
  float t = 0;
  while (t < 1) {
    // Time is added before posing, so the last pose can lie slightly past the end: 0.98 plus a
    // frame of 0.05 evaluates the curves at 1.03.
    t += engine::Time::deltaTime;
    Pose(t);
    co_await engine::NextFrame{};
  }
  SetAll(true);
}

engine::Routine C_StartMananger::IEDiactivButton() {
  // Nothing here unlocks the buttons again; that happens only at the end of IEActivButton.
  SetAll(false);
  float t = 1;
  while (t > 0) {
    t -= engine::Time::deltaTime;
    Pose(t);
    co_await engine::NextFrame{};
  }
}

void C_StartMananger::ClickButton(E_Button button) {
  switch (button) {
    case E_Button::quitButton:
      C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::sx_gift));
      break;
    case E_Button::mekriButton:
    case E_Button::ratingButton:
      C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::sx_star));
      break;
    case E_Button::playButton:
      StartRoutine("IEDiactivButton", IEDiactivButton());
      C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::sx_star));
      C_GameMananger::f_ChoiseLevel(static_cast<int>(e_level));
      break;
    case E_Button::returnButton:
      break;
  }
}

void C_HauseAnimation::f_Butterflay() { StartRoutine("IEButterflay", IEButterflay()); }

engine::Routine C_HauseAnimation::IEClaud() {
  while (_activ) {
    for (auto& c : mh_claud) {
      if (!c) continue;
      engine::vec3 p = c->localPosition();
      p.x += 0.3f * engine::Time::deltaTime;
      // A cloud past the right edge re-enters on the left at a new random height. Crossing the 4.6
      // units at 0.3 per second takes about 15 seconds.
      if (p.x > 2.3f) p = {-2.3f, engine::Random::Range(-0.08f, 0.7f), -0.1f};
      c->SetLocalPosition(p);
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine C_HauseAnimation::IESmoke() {
  float frame = 0;
  while (_activ && !ms_smokeSprite.empty()) {
    frame += 6 * engine::Time::deltaTime;
    // Wrapping before the lookup keeps the index below the sprite count: with four sprites, 4.05
    // becomes 0 instead of reading a fifth.
    if (frame >= static_cast<float>(ms_smokeSprite.size())) frame = 0;
    if (ms_smokeSpriteRenderer)
      ms_smokeSpriteRenderer->sprite = ms_smokeSprite[static_cast<size_t>(frame)];
    co_await engine::NextFrame{};
  }
}

engine::Routine C_HauseAnimation::IEButterflay() {
  while (_activ) {
    float t = 0;
    while (_activ && t < 1) {
      // At 0.1 per second one flight takes ten seconds, followed by a random pause.
      t += 0.1f * engine::Time::deltaTime;
      if (mh_butterfly)
        mh_butterfly->SetLocalPosition(
            {ac_butterflayX.Evaluate(t), ac_butterflayY.Evaluate(t), -2});
      co_await engine::NextFrame{};
    }
    co_await engine::Seconds{static_cast<float>(engine::Random::Range(2, 6))};
  }
}

ENGINE_COMPONENT(C_StartButton, e_butoon, c_startMananger);
ENGINE_COMPONENT(C_StartMananger, e_level, c_borderAuto, c_startButton, mh_button, ac_moveButton);
ENGINE_COMPONENT(C_HauseAnimation, ms_smokeSpriteRenderer, ms_smokeSprite, mh_butterfly,
                 ac_butterflayX, ac_butterflayY, mh_claud);
