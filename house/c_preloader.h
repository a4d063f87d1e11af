// C_Preloader: the full-screen cover that fades in before every change of state and out after
// it. While it is on it lies over everything, so the house refuses taps.
#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"

class C_Preloader : public engine::Behaviour {
 public:
  static engine::Ref<C_Preloader> mc_this;
  engine::Ref<engine::Image> blur;  // the cover; its alpha is animated

  void f_Init();                                          // becomes the singleton unless one is set
  static void f_OnOffPreloader(bool activ);               // the cover on or off, alpha unchanged
  static engine::Routine IEActivPreloader(bool offBlur);  // alpha 0 to 1 in about 1 s
  static engine::Routine IEDiactivPreloader();            // alpha 1 to 0, then hidden
  static bool IsShown();                                  // the cover's object is on
  static float Alpha();

 private:
  static void SetAlpha(float a);
};
