// Selectables: the UI controls the pointer works (Button, Toggle, Slider). The event system
// (event_system.h) hands them the pointer: a press on a graphic goes to the nearest enabled
// selectable at or above it; a release over the same one is a click.
//
// A selectable takes clicks and drags while it is enabled on an active object, interactable,
// and every canvas group above it is interactable.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/event_list.h"
#include "engine/core/guard.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;
class RectTransform;

// Listeners added in code that take the new value; each runs guarded.
template <class T>
class ValueEvent {
 public:
  void AddListener(std::function<void(T)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke(T value) const {
    auto listeners = listeners_;  // a listener may add or remove others
    for (auto& fn : listeners) Guarded("UI value listener", [&] { fn(value); });
  }

 private:
  std::vector<std::function<void(T)>> listeners_;
};

class Image;

class Selectable : public Behaviour {
 public:
  bool interactable = true;
  // The graphic that shows the control (its background); when the layout leaves it unset, the
  // first graphic on the same object as it wakes.
  Ref<Graphic> targetGraphic;

  void Awake() override;  // subclasses that override it call it too
  Image* image() const;   // the target graphic when it is an image
  RectTransform* rectTransform() const;
  bool IsInteractable() const;  // interactable, and the canvas groups above allow it
  bool IsActive() const { return isActiveAndEnabled(); }

  // From the event system, in screen pixels.
  virtual void OnPointerDown(vec2 /*screen*/) {}
  virtual void OnDrag(vec2 /*screen*/) {}
  virtual void OnPointerUp(vec2 /*screen*/) {}
  virtual void OnPointerClick() {}
};

class Button : public Selectable {
 public:
  EventList onClick;  // wired calls from the layout, then listeners from code

  void OnPointerClick() override;
  void Press();  // a click: onClick when active and interactable
};

class Toggle;

// At most one toggle of a group is on; with allowSwitchOff, none may be.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  std::vector<Toggle*> ActiveToggles() const;  // enabled toggles of this group that are on
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  void SetAllTogglesOff();
  void NotifyToggleOn(Toggle* on, bool sendCallback = true);  // switches the others off
};

class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;  // the checkmark: shown while on (through its rendererAlpha)
  Ref<ToggleGroup> group;
  ValueEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  void OnEnable() override;
  void OnPointerClick() override;  // flips when active and interactable

  static void DescribeFields(TypeBuilder<Toggle>& b);

 private:
  friend class ToggleGroup;
  void Set(bool on, bool sendCallback);
  void ShowGraphic();
  bool isOn_ = true;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
ENGINE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom);

// A value in [minValue, maxValue], shown by fillRect (stretched up to the value, or its image's
// fill amount when that image is Filled) and handleRect (anchored at the value). Pressing and
// dragging sets the value from the pointer along the area of the handle's parent (else the
// fill's parent, else the slider itself).
class Slider : public Selectable {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  ValueEvent<float> onValueChanged;

  float value() const;                      // clamped to the range (and rounded with wholeNumbers)
  void SetValue(float v) { Set(v, true); }  // listeners hear it when it changes
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnEnable() override;
  void OnPointerDown(vec2 screen) override;
  void OnDrag(vec2 screen) override;
  void UpdateVisuals();

  static void DescribeFields(TypeBuilder<Slider>& b);

 private:
  void Set(float v, bool sendCallback);
  float Clamp(float v) const;
  void SetFromPointer(vec2 screen);
  int axis() const;
  bool reversed() const;
  RectTransform* clickArea() const;
  float value_ = 0;
  vec2 offset_{0};  // where the handle was grabbed, so it does not jump
};

}  // namespace engine
