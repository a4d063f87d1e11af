/*
 * Keeps the registry of enabled canvases, works out how large a canvas unit is, and puts canvases
 * and their graphics in drawing order. A canvas joins the registry in OnEnable and leaves it in
 * OnDisable or on destruction. RefreshCanvases compares each root's screen size and scale with
 * what was recorded for it last and tells its caller whether anything changed. Queries that depend
 * on positions or order flush pending layout first, so they don't answer from stale rectangles.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/sorting_layers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

// What each root canvas was last laid out for.
struct Seen {
  // No real screen or scale is -1, so a canvas seen for the first time counts as changed.
  vec2 screen{-1};
  float scale = -1;
};
std::map<const Canvas*, Seen>& SeenByCanvas() {
  static std::map<const Canvas*, Seen> m;
  return m;
}

// Sibling indices from the scene list down, for ordering canvases as the hierarchy does.
std::vector<int> HierarchyKey(const GameObject* g) {
  // Collected from the object upwards and then reversed, so that comparing keys goes from the
  // scene down. The first root of scene 1 has {1, 0}, and its third child {1, 0, 2}; a parent's
  // key is a prefix of its child's and sorts before it.
  std::vector<int> key;
  for (const Transform* t = g->transform(); t; t = t->parent()) key.push_back(t->GetSiblingIndex());
  const auto& scenes = Engine::Get().scenes();
  int scene = 0;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].get() == g->scene()) scene = static_cast<int>(i);
  key.push_back(scene);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

namespace ui_detail {
Registry<Canvas>& Canvases() {
  static Registry<Canvas> r;
  return r;
}

bool RefreshCanvases() {
  bool any = false;
  std::vector<Canvas*> list = Canvases().items();
  for (Canvas* c : list) {
    if (!c->isRootCanvas()) continue;
    Seen now{vec2(float(Screen::width), float(Screen::height)), c->scaleFactor()};
    Seen& was = SeenByCanvas()[c];
    if (was.screen == now.screen && was.scale == now.scale) continue;
    was = now;
    // The loop goes on after the first change, since each root's record must be updated; one left
    // stale would report a change again on the next call.
    any = true;
  }
  return any;
}
}  // namespace ui_detail

ENGINE_STATIC_RESET(ui_canvases, {
  ui_detail::Canvases().Clear();
  SeenByCanvas().clear();
});

Canvas::~Canvas() {
  ui_detail::Canvases().Remove(this);
  // The map is keyed by address, so a leftover entry could be mistaken for that of a new canvas
  // allocated in the same place.
  SeenByCanvas().erase(this);
}

void Canvas::Awake() { gameObject()->UseTransform<RectTransform>(); }

void Canvas::OnEnable() {
  ui_detail::Canvases().Add(this);
  ui_detail::EnsureFrameHook();
  ui_detail::SyncTree(rectTransform());
}

// The size record stays, so re-enabling at the same screen size and scale is no change to
// RefreshCanvases; OnEnable syncs the tree itself.
void Canvas::OnDisable() { ui_detail::Canvases().Remove(this); }

RectTransform* Canvas::rectTransform() const { return gameObject()->UseTransform<RectTransform>(); }

bool Canvas::isRootCanvas() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  return rt && rt->isCanvasRoot();
}

Canvas* Canvas::rootCanvas() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  Canvas* root = rt ? rt->rootCanvas() : nullptr;
  // Never null: a canvas without a RectTransform, or without a root above it, stands in as its own
  // root. ScreenToCanvas and CanvasToScreen dereference the result unchecked.
  return root ? root : const_cast<Canvas*>(this);
}

float Canvas::scaleFactor() const {
  // Looks only at this object, so a nested canvas without a scaler of its own gets 1, not its
  // root's factor.
  auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  return scaler->ComputeScaleFactor(vec2(float(Screen::width), float(Screen::height)));
}

float Canvas::referencePixelsPerUnit() const {
  auto* scaler = GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler->referencePixelsPerUnit : 100.0f;
}

vec2 Canvas::ScreenToCanvas(vec2 screen) const {
  Canvas* root = rootCanvas();
  vec2 local{0};
  root->rectTransform()->ScreenPointToLocalPoint(screen, &local);
  return local;
}

vec2 Canvas::CanvasToScreen(vec2 canvasPoint) const {
  Canvas* root = rootCanvas();
  LayoutRebuilder::Flush();
  return vec2(root->rectTransform()->TransformPoint(vec3(canvasPoint, 0)));
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  LayoutRebuilder::Flush();
  std::vector<Graphic*> out;
  gameObject()->Walk(false, [&](const GameObject* g) {
    for (Graphic* gr : g->GetComponents<Graphic>())
      if (gr->enabled()) out.push_back(gr);
    return true;
  });
  return out;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  LayoutRebuilder::Flush();
  // The keys are built once per canvas up front, as each one walks the parents and the scene list
  // and the sort compares many times.
  std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
  for (Canvas* c : ui_detail::Canvases().items())
    if (c->isActiveAndEnabled() && c->isRootCanvas())
      keyed.push_back({HierarchyKey(c->gameObject()), c});
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const Canvas &x = *a.second, &y = *b.second;
    const bool xc = x.renderMode == RenderMode::ScreenSpaceCamera,
               yc = y.renderMode == RenderMode::ScreenSpaceCamera;
    if (xc != yc) return xc;  // the world pass, camera canvases with it, comes first
    if (xc) {
      const int lx = SortingLayers::Index(x.sortingLayerName),
                ly = SortingLayers::Index(y.sortingLayerName);
      if (lx != ly) return lx < ly;
    }
    if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
    // Only camera canvases reach this with a difference in depth that counts: at equal layer and
    // order, a plane at 100 draws before one at 50, so the nearer one ends up on top.
    if (xc && x.planeDistance != y.planeDistance) return x.planeDistance > y.planeDistance;
    return a.first < b.first;
  });
  std::vector<Canvas*> out;
  for (auto& [key, c] : keyed) out.push_back(c);
  return out;
}

float CanvasScaler::ComputeScaleFactor(vec2 screen) const {
  float s = scaleFactor;
  if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize) {
    // A zero or negative size would give log2 an argument it has no finite answer for.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
      return 1;
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms lets opposite ratios cancel. Against 800x600, a 1600x300 screen is twice
    // as wide and half as high: the logs are 1 and -1, so match 0 gives 2, match 1 gives 0.5, and
    // match 0.5 gives exactly 1, where a plain average of the ratios would give 1.25.
    s = std::exp2(logWidth + (logHeight - logWidth) * t);
  }
  // Also catches a scaleFactor field set to 0, a negative number or NaN, so callers can divide by
  // the result.
  return std::isfinite(s) && s > 0 ? s : 1.0f;
}

// The root rectangle changes size with the scaler at once; later changes of its fields show at
// the next flush (RefreshCanvases).
void CanvasScaler::OnEnable() { ui_detail::SyncTree(dynamic_cast<RectTransform*>(transform())); }
void CanvasScaler::OnDisable() { ui_detail::SyncTree(dynamic_cast<RectTransform*>(transform())); }

ENGINE_COMPONENT(Canvas, renderMode, sortingOrder, sortingLayerName, planeDistance);
ENGINE_COMPONENT(CanvasScaler, uiScaleMode, referenceResolution, matchWidthOrHeight, scaleFactor,
                 referencePixelsPerUnit);

}  // namespace engine
