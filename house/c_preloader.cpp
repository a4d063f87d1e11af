/*
 * Fades a full-screen cover image in and out through static calls that act on the instance f_Init
 * registered. Each fade switches the cover on and sets its own starting alpha, so neither depends
 * on what the other left behind. With no instance or no cover the setters do nothing, yet the
 * fades still run their full time, so a caller waiting on one keeps its pacing.
 */
#include "house/c_preloader.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

engine::Ref<C_Preloader> C_Preloader::mc_this;
ENGINE_STATIC_RESET(C_Preloader, { C_Preloader::mc_this.Reset(); });

void C_Preloader::f_Init() {
  if (!mc_this) mc_this = this;
}

void C_Preloader::f_OnOffPreloader(bool activ) {
  if (mc_this && mc_this->blur) mc_this->blur->gameObject()->SetActive(activ);
}

bool C_Preloader::IsShown() {
  return mc_this && mc_this->blur && mc_this->blur->gameObject()->activeSelf();
}

float C_Preloader::Alpha() { return mc_this && mc_this->blur ? mc_this->blur->color.a : 0; }

void C_Preloader::SetAlpha(float a) {
  if (mc_this && mc_this->blur) mc_this->blur->color.a = a;
}

engine::Routine C_Preloader::IEActivPreloader(bool offBlur) {
  f_OnOffPreloader(true);
  float alpha = 0;
  SetAlpha(alpha);
  while (alpha < 1) {
    co_await engine::NextFrame{};
    // The clamp ends the ramp exactly at opaque: from 0.99 a 0.02 s frame gives 1, not 1.01.
    alpha = std::min(alpha + engine::Time::deltaTime, 1.0f);
    SetAlpha(alpha);
  }
  if (offBlur) f_OnOffPreloader(false);
}

engine::Routine C_Preloader::IEDiactivPreloader() {
  f_OnOffPreloader(true);
  float alpha = 1;
  SetAlpha(alpha);
  while (alpha > 0) {
    co_await engine::NextFrame{};
    alpha = std::max(alpha - engine::Time::deltaTime, 0.0f);
    SetAlpha(alpha);
  }
  f_OnOffPreloader(false);
}

ENGINE_COMPONENT(C_Preloader, blur);
