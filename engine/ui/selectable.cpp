/*
 * Turns pointer events into state changes of buttons, toggles and sliders, then updates the
 * visuals and tells the listeners. Pointer handlers first check that the control is active and
 * interactable; setters called from code skip that check. Toggles and their group call each other:
 * switching one on makes the group switch the others off through the same Set. A slider keeps a
 * raw value that is clamped on every read, and its visuals are anchors derived from the normalized
 * value.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// --- Selectable ------------------------------------------------------------------------------

void Selectable::Awake() {
  gameObject()->UseTransform<RectTransform>();
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

// Null both when there is no target graphic and when it is some other kind of graphic.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

RectTransform* Selectable::rectTransform() const {
  return gameObject()->UseTransform<RectTransform>();
}

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// --- Button ----------------------------------------------------------------------------------

void Button::OnPointerClick() { Press(); }

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

// --- ToggleGroup -----------------------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  // Searches the toggles afresh on each call instead of keeping a member list, so a changed group
  // reference counts at once. The result is a snapshot, which lets callers switch toggles off
  // while looping over it.
  for (Toggle* t : FindObjectsOfType<Toggle>())
    if (t->group.get() == this && t->isActiveAndEnabled() && t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  bool keep = allowSwitchOff;
  // Lifted for the loop, because Toggle::Set refuses to switch off the last toggle of a group that
  // must keep one. The previous setting is put back afterwards.
  allowSwitchOff = true;
  for (Toggle* t : ActiveToggles()) t->SetIsOn(false);
  allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  for (Toggle* t : ActiveToggles())
    if (t != on) t->Set(false, sendCallback);
}

// --- Toggle ----------------------------------------------------------------------------------

void Toggle::Set(bool on, bool sendCallback) {
  ToggleGroup* g = group.get();
  bool grouped = g && g->isActiveAndEnabled() && IsActive();
  // The last toggle on in a group that must keep one stays on.
  if (!on && grouped && !g->allowSwitchOff && isOn_) {
    // Looks for another toggle that is on; without one the request is dropped, so clicking the
    // only lit toggle of such a group changes nothing.
    bool another = false;
    for (Toggle* t : g->ActiveToggles()) another = another || t != this;
    if (!another) return;
  }
  if (on == isOn_) return;
  // Must be set before the group is notified: each toggle being switched off looks for another one
  // that is on, and finds this one. In the other order the old toggle would refuse to go off.
  isOn_ = on;
  if (on && grouped) g->NotifyToggleOn(this, sendCallback);
  ShowGraphic();
  // Comes last, so listeners find the group settled and the graphic up to date. The toggles
  // switched off by the group have sent their own events before this one.
  if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->rendererAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnEnable() {
  ShowGraphic();
  // Joining a group that already has one on: this one goes off.
  ToggleGroup* g = group.get();
  if (isOn_ && g && g->isActiveAndEnabled() && !g->allowSwitchOff) {
    for (Toggle* t : g->ActiveToggles())
      if (t != this) {
        // Written directly instead of through Set, so joining a group sends no onValueChanged.
        isOn_ = false;
        ShowGraphic();
        break;
      }
  }
}

void Toggle::OnPointerClick() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::DescribeFields(TypeBuilder<Toggle>& b) {
  b.Field("interactable", &Toggle::interactable)
      .Field("targetGraphic", &Toggle::targetGraphic)
      .Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group);
}

// --- Slider ----------------------------------------------------------------------------------

float Slider::Clamp(float v) const {
  // The bounds are sorted first because std::clamp is undefined when the low one exceeds the high
  // one, and minValue may be the larger.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::Set(float v, bool sendCallback) {
  float next = Clamp(v);
  // Compares with the clamped value, not the raw field. With a range of 0 to 1 and a raw 5,
  // setting 1 stores 1 but counts as no change, so no listener is called.
  if (next == value()) {
    value_ = next;
    return;
  }
  value_ = next;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(next);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero, so it reads as 0. An inverted range works: 7 between 10
  // and 0 gives (7 - 10) / (0 - 10) = 0.3.
  if (std::abs(maxValue - minValue) < 1e-6f) return 0;
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Needs no clamp of its own, as Set does it. In a range of 10 to 20, 0.25 gives 12.5, or 13 with
// wholeNumbers.
void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * v); }

int Slider::axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0
                                                                                                : 1;
}

bool Slider::reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    // Starts stretched over the whole parent and narrows one end along the slider's axis. At 0.25
    // the fill spans 0 to 0.25, or 0.75 to 1 when reversed. A Filled image keeps the full stretch
    // and shows the value by its fill amount alone.
    vec2 amin(0), amax(1);
    auto* image = fill->GetComponent<Image>();
    if (image && image->type == ImageType::Filled) {
      image->SetFillAmount(n);
    } else if (reversed()) {
      amin[a] = 1 - n;
    } else {
      amax[a] = n;
    }
    fill->SetAnchorMin(amin);
    fill->SetAnchorMax(amax);
  }
  if (RectTransform* handle = handleRect.get()) {
    vec2 amin(0), amax(1);
    // Equal anchors pin the handle to one point along the axis, while across it the handle stays
    // stretched from 0 to 1.
    amin[a] = amax[a] = reversed() ? 1 - n : n;
    handle->SetAnchorMin(amin);
    handle->SetAnchorMax(amax);
  }
}

void Slider::OnEnable() { UpdateVisuals(); }

// Prefers the parent of the handle because the handle's anchors are fractions of that rectangle,
// so a pointer position in it maps straight to an anchor.
RectTransform* Slider::clickArea() const {
  if (RectTransform* h = handleRect.get())
    if (RectTransform* p = h->parentRect()) return p;
  if (RectTransform* f = fillRect.get())
    if (RectTransform* p = f->parentRect()) return p;
  return rectTransform();
}

void Slider::SetFromPointer(vec2 screen) {
  RectTransform* area = clickArea();
  Rect r = area->rect();
  float extent = axis() == 0 ? r.width : r.height;
  vec2 local;
  if (extent <= 0 || !area->ScreenPointToLocalPoint(screen, &local)) return;
  // Moves the origin from the pivot to the lower-left corner. In a 200 wide area with a centred
  // pivot, local x -50 becomes 50, hence t = 0.25; if the handle was held 10 right of its pivot, t
  // = 0.2.
  local -= vec2(r.x, r.y);
  float t = std::clamp((local - offset_)[axis()] / extent, 0.0f, 1.0f);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(vec2 screen) {
  if (!IsActive() || !IsInteractable()) return;
  // Cleared on each press, so a press beside the handle does not reuse the offset of an earlier
  // grab.
  offset_ = vec2(0);
  RectTransform* handle = handleRect.get();
  vec2 local;
  if (handle && handle->ContainsScreenPoint(screen) &&
      handle->ScreenPointToLocalPoint(screen, &local)) {
    offset_ = local;  // grabbed the handle: it moves with the pointer from where it was held
    return;
  }
  SetFromPointer(screen);
}

void Slider::OnDrag(vec2 screen) {
  if (!IsActive() || !IsInteractable()) return;
  SetFromPointer(screen);
}

void Slider::DescribeFields(TypeBuilder<Slider>& b) {
  b.Field("interactable", &Slider::interactable)
      .Field("targetGraphic", &Slider::targetGraphic)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_);
}

ENGINE_COMPONENT(Button, interactable, targetGraphic, onClick);
ENGINE_COMPONENT(ToggleGroup, allowSwitchOff);
// Toggle and Slider register through their own DescribeFields, since a static member may name the
// private isOn_ and value_.
static const bool registered_Toggle = RegisterComponent<Toggle>("Toggle", &Toggle::DescribeFields);
static const bool registered_Slider = RegisterComponent<Slider>("Slider", &Slider::DescribeFields);

}  // namespace engine
