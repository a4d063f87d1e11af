// RectTransform: the transform of UI objects, a rectangle placed in its parent's rectangle the
// way the mainstream engines lay UI out:
//
//   size            = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot position  = parentRect.min + parentSize * lerp(anchorMin, anchorMax, pivot)
//                     + anchoredPosition
//   rect()          = (-pivot * size, size), in the object's own space
//
// A canvas root (an object with a Canvas whose parent is not a RectTransform) is sized by its
// canvas: the screen divided by the canvas's scale factor, scaled back up by that factor, its
// pivot at the same fraction of the screen. World space under a screen-space canvas is
// therefore screen pixels, origin bottom-left.
//
// Setters move the object's transform at once (and everything below when the size changes);
// layout groups and fitters answer at the next flush (LayoutRebuilder::Flush), which runs once
// a frame and before any getter here returns. Writing the transform's local position by hand
// moves the anchored position by the same amount.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

class Canvas;

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform();
  ~RectTransform() override;

  vec2 anchorMin() const;
  vec2 anchorMax() const;
  vec2 pivot() const { return pivot_; }
  vec2 anchoredPosition() const;
  vec2 sizeDelta() const;
  // Corners relative to their anchors: offsetMin is the lower-left corner minus the lower-left
  // anchor point, offsetMax the upper-right corner minus the upper-right anchor point.
  vec2 offsetMin() const;
  vec2 offsetMax() const;
  void SetAnchorMin(vec2 v);
  void SetAnchorMax(vec2 v);
  void SetPivot(vec2 v);  // the rectangle stays put in its anchors, so the object moves
  void SetAnchoredPosition(vec2 v);
  void SetSizeDelta(vec2 v);
  void SetOffsetMin(vec2 v);
  void SetOffsetMax(vec2 v);
  // All four placement fields at once (one re-layout instead of four).
  void SetPlacement(vec2 anchorMin, vec2 anchorMax, vec2 anchoredPosition, vec2 sizeDelta);

  Rect rect() const;                            // in its own space, origin at the pivot
  void GetLocalCorners(vec3 corners[4]) const;  // bottom-left, top-left, top-right, bottom-right
  void GetWorldCorners(vec3 corners[4]) const;  // the same in world space (screen pixels)
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors both ends to one parent edge, inset from it, with the given size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The screen point in this rectangle's own space, through its plane; false when the plane is
  // seen edge-on.
  bool ScreenPointToLocalPoint(vec2 screen, vec2* local) const;
  bool ContainsScreenPoint(vec2 screen) const;

  RectTransform* parentRect() const;  // the parent as a RectTransform, or null
  bool isCanvasRoot() const;
  Canvas* rootCanvas() const;  // the canvas this rectangle is laid out in, or null

  static void DescribeFields(TypeBuilder<RectTransform>& b);

 protected:
  void OnTransformChanged() override;

 private:
  friend struct RectSync;
  vec2 anchorMin_{0.5f, 0.5f};
  vec2 anchorMax_{0.5f, 0.5f};
  vec2 pivot_{0.5f, 0.5f};
  vec2 anchoredPosition_{0, 0};
  vec2 sizeDelta_{100, 100};
  // What the last layout wrote, to tell our own moves from someone else's.
  vec2 writtenLocal_{0};
  vec2 lastSize_{0};
  bool synced_ = false;
  bool syncing_ = false;
};

// A new object on the UI layer with a RectTransform (in the active scene, or under parent).
GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr);

}  // namespace engine
