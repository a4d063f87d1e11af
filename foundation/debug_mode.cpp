/*
 * Keeps one flag in three places that must agree: a cached static, the stored preferences and the
 * listeners. SetIsOn is the path that updates all of them, while SetCount turns a tap counter into
 * calls to it. A single component survives scene changes, announces the current flag in Start and
 * connects the panel's toggles. The flag itself works without that component, but the counter and
 * the toggles do not.
 */
#include "foundation/debug_mode.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "foundation/color_extend.h"
#include "foundation/transform_extend.h"

int DebugMode::isOn = -1;
engine::Ref<DebugMode> DebugMode::instance;
engine::SceneEvent<bool> DebugMode::OnChanged;

ENGINE_STATIC_RESET(DebugMode, {
  DebugMode::isOn = -1;
  DebugMode::instance.Reset();
  DebugMode::OnChanged.Clear();
});

bool DebugMode::IsOn() {
  // Preferences are read once; later calls use the cached value until a static reset.
  if (isOn == -1) isOn = engine::Prefs::GetInt(kPrefKey, 0);
  return isOn == 1;
}

void DebugMode::SetIsOn(bool value) {
  // Starting over from zero means ten more taps are needed to switch on again.
  if (!value && instance) instance->count = 0;
  isOn = value ? 1 : 0;
  engine::Prefs::SetInt(kPrefKey, isOn);
  engine::Prefs::Save();
  engine::Log::Info(std::string("Debug mode is ") + (value ? "ON" : "OFF"));
  OnChanged.Raise(isOn == 1);
}

int DebugMode::Count() { return instance ? instance->count : 0; }

void DebugMode::SetCount(int value) {
  if (!instance) return;
  instance->count = value;
  // Values below 10 are only stored. The tenth tap switches on, and the eleventh lands in the
  // other branch, which clears the count and switches off.
  if (value == 10) {
    SetIsOn(true);
  } else if (value > 10) {
    instance->count = 0;
    SetIsOn(false);
  }
}

bool DebugMode::IsAutoPlay() {
  return instance && instance->autoPlayToggle && instance->autoPlayToggle->isOn();
}
bool DebugMode::IsSlowMotion() {
  return instance && instance->slowMotionToggle && instance->slowMotionToggle->isOn();
}

void DebugMode::ShowHideButtons(const std::string& buttonName, bool active) {
  if (transform()->childCount() == 0) return;
  engine::Transform* panel = transform()->GetChild(0);
  // Only the background's alpha changes; the panel stays active, since deactivating it would hide
  // the toggle as well.
  if (auto* image = panel->gameObject()->GetComponent<engine::Image>())
    ColorExtend::SetAlpha(static_cast<engine::Graphic*>(image), active ? 0.1f : 0.f);
  // The named control is skipped so that it remains available to bring the others back.
  for (engine::Transform* c : TransformExtend::GetChilds(panel))
    if (c->gameObject()->name != buttonName) c->gameObject()->SetActive(active);
}

void DebugMode::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void DebugMode::Start() {
  if (instance.get() != this) return;  // a second copy on its way out
  // Tells listeners that subscribed earlier, for instance in Awake, about the stored state.
  OnChanged.Raise(IsOn());
  engine::Ref<DebugMode> self = this;
  if (slowMotionToggle)
    slowMotionToggle->onValueChanged.AddListener([self](bool on) {
      // Switching off sets the scale to 1, not to the value it had before.
      if (self) engine::Time::timeScale = on ? self->slowMotion : 1.f;
    });
  if (showHideToggle) {
    engine::Ref<engine::Toggle> toggle = showHideToggle;
    showHideToggle->onValueChanged.AddListener([self, toggle](bool on) {
      if (self && toggle) self->ShowHideButtons(toggle->gameObject()->name, on);
    });
  }
}

ENGINE_COMPONENT(DebugMode, showHideToggle, autoPlayToggle, slowMotionToggle, slowMotion);
