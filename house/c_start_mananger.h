// The start menu and the house decoration that the running game keeps dormant: the level
// controller switches the menu's root off on every change of state and nothing starts it; the
// decoration's start and stop calls do nothing, and its routines end at once while inactive.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/level_ids.h"

class C_BorderAuto;
class C_StartMananger;

enum class E_Button { quitButton = 0, returnButton, mekriButton, ratingButton, playButton };
ENGINE_ENUM(E_Button, quitButton, returnButton, mekriButton, ratingButton, playButton);

class C_StartButton : public engine::Behaviour {
 public:
  E_Button e_butoon = E_Button::playButton;
  engine::Ref<C_StartMananger> c_startMananger;
  bool _activ = false;
  void OnMouseDown() override;
  void ActivButton() { _activ = true; }
  void DiactivButton() { _activ = false; }
};

class C_StartMananger : public engine::Behaviour {
 public:
  E_Level e_level = E_Level::hauseStart;  // what the play button enters
  std::vector<engine::Ref<C_BorderAuto>> c_borderAuto;
  std::vector<engine::Ref<C_StartButton>> c_startButton;
  std::vector<engine::Ref<engine::Transform>> mh_button;
  std::vector<engine::AnimationCurve> ac_moveButton;

  void StartGame();
  void ClickButton(E_Button button);

 private:
  engine::Routine IEActivButton();
  engine::Routine IEDiactivButton();
  void Pose(float t);
  void SetAll(bool activ);
};

class C_HauseAnimation : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteRenderer> ms_smokeSpriteRenderer;
  std::vector<engine::SpriteRef> ms_smokeSprite;
  engine::Ref<engine::Transform> mh_butterfly;
  engine::AnimationCurve ac_butterflayX, ac_butterflayY;
  std::vector<engine::Ref<engine::Transform>> mh_claud;
  bool _activ = false;  // nothing sets it

  void f_Init() {}
  void f_DoneWork() {}
  void f_Butterflay();

 private:
  engine::Routine IEClaud();
  engine::Routine IESmoke();
  engine::Routine IEButterflay();
};
