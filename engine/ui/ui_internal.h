// Shared between the UI files only: the registries of live UI components and the pieces of
// the layout flush that live beside the types they touch.
#pragma once
#include <algorithm>
#include <vector>

namespace engine {

class Canvas;
class LayoutController;
class RectTransform;
class SafeArea;

namespace ui_detail {

// A list of live components kept by their OnEnable/OnDisable and destructors; raw pointers are
// safe because a component leaves the list before its memory goes.
template <class T>
class Registry {
 public:
  void Add(T* t) {
    if (std::find(items_.begin(), items_.end(), t) == items_.end()) items_.push_back(t);
  }
  void Remove(T* t) { std::erase(items_, t); }
  const std::vector<T*>& items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<T*> items_;
};

Registry<Canvas>& Canvases();
Registry<LayoutController>& Controllers();
Registry<SafeArea>& SafeAreas();

// Something changed that no setter saw (new rectangles, a canvas appeared): the next flush
// lays every canvas tree out again.
void MarkStale();
bool TakeStale();

// True while a layout pass runs: size changes then mark nothing, as the pass itself is the
// answer to them.
bool Rebuilding();

// Lays out every canvas tree, or one tree, from its fields (rect_transform.cpp).
void SyncAllCanvasTrees();
void SyncTree(RectTransform* root);
// Lays out the part of r's branch that was never laid out (copies and loaded layouts coming
// alive), so their transforms are right before the first flush.
void SyncNew(RectTransform* r);
// Re-lays out the tree of each root canvas whose screen size or scale factor changed
// (canvas.cpp); true when one did.
bool RefreshCanvases();
// Fits every enabled safe area to the screen's safe area (safe_area.cpp).
void ApplySafeAreas();

// The per-frame flush, installed in the engine's after-Update hooks once per engine.
void EnsureFrameHook();

}  // namespace ui_detail
}  // namespace engine
