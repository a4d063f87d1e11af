// C_ReturnButton: the in-level back button. It slides in when a chore has opened and out when
// the chore is won or left; a press leaves the chore without a win, once per slide-in.
// C_ReturnButtonHause: the touch area that sends the app back to its first scene.
#pragma once
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "house/house_links.h"

class C_GameMananger;

class C_ReturnButton : public engine::Behaviour, public IReturnButton {
 public:
  static engine::Ref<C_ReturnButton> mc_thic;
  engine::Ref<C_GameMananger> c_gameMananger;
  engine::AnimationCurve ac_moved;               // the slide; its two keys are set at run time
  engine::Ref<engine::RectTransform> btnReturn;  // carries the button
  bool _activ = false;                           // a press is accepted
  engine::vec2 firstAnchoredPosBtnReturn{0};

  void Awake() override;  // registers with the house links and wires the press
  void f_Init();          // singleton; the button hidden
  void f_ActivButton();   // slide in (about 0.5 s), then presses are accepted
  // Slide out (about 0.5 s). Presses stop being accepted at once: a press during the slide
  // would leave a chore that was just won.
  void f_DiactivButton() override;
  void OnClicked();

 private:
  engine::Routine IEActiv();
  engine::Routine IEDiactiv();
  void SetKeys();
  void SetX(float x);
};

class C_ReturnButtonHause : public engine::Behaviour {
 public:
  void OnMouseDown() override;
};
