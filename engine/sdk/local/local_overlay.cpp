/*
 * Keeps one persistent canvas over the game and runs its modals one after another. Show opens a
 * modal at once or queues it; OverlayStep then works each frame through layout, banners, the
 * modal's clicks, its tick and, once it is marked closed, its removal. Modals never remove
 * themselves: Close sets a flag and Finish does the teardown, so a modal stays valid throughout
 * its own Click and Tick. The functions share one State, which is used without a lock.
 */
#include "engine/sdk/local/local_overlay.h"

#include <deque>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/main_queue.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_capture.h"
#include "engine/sdk/admob/admob_internal.h"
#include "engine/sdk/local/local_ads.h"
#include "engine/sdk/local/local_ui.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::sdk::local {
namespace {

const int kCaptureOwner = 0;  // its address owns the capture of every modal

struct State {
  Ref<GameObject> root;
  Ref<CanvasScaler> scaler;
  Ref<RectTransform> safe;    // banners at named positions sit in the safe area
  Ref<RectTransform> full;    // custom banner positions count from the screen's corner
  Ref<RectTransform> modals;  // over the banners
  // Owned here until Finish; stays set after Close, so a modal shown in between goes to the queue.
  std::unique_ptr<Modal> current;
  Ref<GameObject> currentRoot;
  std::deque<std::unique_ptr<Modal>> queue;
  int pressed = -1;  // the button under a press that began on it
};
State& S() {
  static State s;
  return s;
}

ENGINE_STATIC_RESET(sdk_local_overlay, { S() = State{}; });

// Build comes before the modal becomes current, and Opened last, when the objects, the current
// modal and the pointer capture are all in place. Clearing pressed keeps a press on the previous
// modal from counting here.
void Open(std::unique_ptr<Modal> modal) {
  State& s = S();
  GameObject* g = CreateUIObject(modal->Kind(), s.modals.get());
  auto* rect = static_cast<RectTransform*>(g->transform());
  rect->SetPlacement({0, 0}, {1, 1}, vec2(0), vec2(0));
  modal->Build(rect);
  s.current = std::move(modal);
  s.currentRoot = g;
  s.pressed = -1;
  InputCapture::Set(&kCaptureOwner);
  s.current->Opened();
}

// Takes down the current modal and opens the next in line. The capture is released only when the
// queue is empty, so no input slips through to the game between two modals.
void Finish() {
  State& s = S();
  if (GameObject* g = s.currentRoot.get()) Destroy(g);
  s.current.reset();
  s.currentRoot.Reset();
  s.pressed = -1;
  if (!s.queue.empty()) {
    std::unique_ptr<Modal> next = std::move(s.queue.front());
    s.queue.pop_front();
    Open(std::move(next));
  } else {
    InputCapture::Release(&kCaptureOwner);
  }
}

int ButtonAt(const Modal& m, vec2 screen) {
  const auto& b = m.buttons();
  // Backwards, as later buttons lie on top and must win where two overlap.
  for (int i = int(b.size()) - 1; i >= 0; --i) {
    RectTransform* r = b[i].rect.get();
    if (r && r->gameObject()->activeInHierarchy() && r->ContainsScreenPoint(screen)) return i;
  }
  return -1;
}

void Tint(const Modal& m, int i, bool pressed) {
  if (i < 0 || i >= int(m.buttons().size())) return;
  const Modal::Button& b = m.buttons()[i];
  if (Image* im = b.image.get()) {
    // Starts from the colour stored at AddButton, not the one shown, so repeated presses do not
    // darken it further: 1.0 becomes 0.82, then 1.0 again.
    Color c = b.colour;
    if (pressed) c = {c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, c.a};
    im->color = c;
  }
}

// The overlay's own clicks: capture keeps them from the UI step, so they come from the raw
// pointer. A press that began before the modal opened is not one of its clicks.
void WorkButtons() {
  State& s = S();
  Modal& m = *s.current;
  vec2 p = Input::mousePosition();
  if (Input::RawMouseButtonDown(0)) {
    s.pressed = ButtonAt(m, p);
    Tint(m, s.pressed, true);
  } else if (Input::RawMouseButtonUp(0) && s.pressed >= 0) {
    int pressed = s.pressed;
    // Cleared before Click runs, and also when the release lands elsewhere, so one press gives at
    // most one click.
    s.pressed = -1;
    Tint(m, pressed, false);
    if (ButtonAt(m, p) == pressed) m.Click(m.buttons()[pressed].name);
  }
}

void Layout() {
  State& s = S();
  float unit = Overlay::UnitPixels();
  if (CanvasScaler* sc = s.scaler.get(); sc && sc->scaleFactor != unit) sc->scaleFactor = unit;
  if (RectTransform* safe = s.safe.get()) {
    Rect a = Screen::safeArea;
    vec2 screen(float(std::max(Screen::width, 1)), float(std::max(Screen::height, 1)));
    if (a.width <= 0 || a.height <= 0) a = {0, 0, screen.x, screen.y};
    // The safe area becomes anchor fractions: on a screen 2000 pixels high, an area from y 100 to
    // 1900 gives 0.05 and 0.95. An empty area has been replaced by the whole screen above, and the
    // screen size is at least 1, so nothing divides by zero.
    vec2 lo = vec2(a.x, a.y) / screen, hi = vec2(a.xMax(), a.yMax()) / screen;
    if (safe->anchorMin() != lo || safe->anchorMax() != hi)
      safe->SetPlacement(lo, hi, vec2(0), vec2(0));
  }
}

class OverlayStep : public Behaviour {
 public:
  // closed() is asked again after each stage because Click or Tick may close the modal: one closed
  // by a click gets no further tick. Finish may open the next modal here, which is first worked on
  // the following update.
  void Update() override {
    State& s = S();
    Layout();
    SyncBanners(s.safe.get(), s.full.get());
    if (!s.current) return;
    if (!s.current->closed()) WorkButtons();
    if (!s.current->closed()) s.current->Tick(Time::unscaledDeltaTime);
    if (s.current->closed()) Finish();
  }
};

}  // namespace

// Stores the image's present colour as the one to return to after a press, so colour the image
// before registering it. A null image gives a button that takes clicks without darkening.
void Modal::AddButton(const std::string& name, RectTransform* rect, Image* image) {
  buttons_.push_back({name, rect, image, image ? image->color : Color::white()});
}

void Overlay::Show(std::unique_ptr<Modal> modal) {
  ENGINE_ASSERT_MAIN_THREAD();
  Ensure();
  State& s = S();
  if (!s.current)
    Open(std::move(modal));
  else
    s.queue.push_back(std::move(modal));
}

std::string Overlay::Current() {
  State& s = S();
  // A modal that is closed but not yet taken down already counts as gone.
  return s.current && !s.current->closed() ? s.current->Kind() : "";
}

int Overlay::Queued() { return int(S().queue.size()); }

std::optional<vec2> Overlay::ButtonCentre(const std::string& name) {
  State& s = S();
  if (!s.current) return std::nullopt;
  for (const Modal::Button& b : s.current->buttons()) {
    RectTransform* r = b.rect.get();
    if (b.name != name || !r || !r->gameObject()->activeInHierarchy()) continue;
    vec3 c[4];
    r->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
    return vec2((c[0] + c[2]) * 0.5f);
  }
  return std::nullopt;
}

GameObject* Overlay::Ensure() {
  ENGINE_ASSERT_MAIN_THREAD();
  State& s = S();
  // Reuses the overlay while its root lives; if the root was destroyed, a new one is built.
  if (GameObject* g = s.root.get()) return g;
  GameObject* g = CreateUIObject(kOverlayName);
  auto* canvas = g->AddComponent<Canvas>();
  canvas->sortingOrder = kOverlaySortingOrder;
  auto* scaler = g->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  scaler->scaleFactor = UnitPixels();
  g->AddComponent<OverlayStep>();
  DontDestroyOnLoad(g);
  s.root = g;
  s.scaler = scaler;
  // Sibling order is drawing order: Modals is made last so that it covers both banner layers.
  s.full = ui::Stretch(g->transform(), "Screen");
  s.safe = ui::Stretch(g->transform(), "SafeArea");
  s.modals = ui::Stretch(g->transform(), "Modals");
  // Sets the safe area now, so that banners placed before the first update find the right
  // rectangle.
  Layout();
  return g;
}

GameObject* Overlay::Root() { return S().root.get(); }

float Overlay::UnitPixels() { return admob::detail::ScreenScale(); }

}  // namespace engine::sdk::local
