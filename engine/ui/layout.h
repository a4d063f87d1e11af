// Automatic layout: groups that place their children (horizontal, vertical, grid), fitters
// that size their own rectangle (content size, aspect ratio), and the rebuild that runs them.
//
// A rebuild of a layout root works as in the mainstream engines: sizes are asked children
// first (CalculateLayoutInput*), then controllers set rectangles parents first (SetLayout*,
// fitters of a rectangle before its group), the horizontal axis and then the vertical one.
// Marking a rectangle dirty queues its topmost ancestor that is a layout group (or itself,
// when it has a controller). Queued rebuilds run at the next flush: once a frame after Update
// and whenever a rectangle is read; ForceRebuildLayoutImmediate runs one at once.
//
// Groups and fitters keep their settings in plain fields: they notice a changed field, and a
// group a changed set of active children, at the next flush.
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/ui/layout_element.h"

namespace engine {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};
// [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}
void LoadField(const nlohmann::json& j, RectOffset& out, LoadContext& ctx);

class LayoutUtility {
 public:
  // What the enabled layout elements of rect ask for along axis (0 horizontal, 1 vertical):
  // of the highest priority, the largest answer; 0 without one.
  static float GetMinSize(RectTransform* rect, int axis);
  static float GetPreferredSize(RectTransform* rect, int axis);  // never below the min size
  static float GetFlexibleSize(RectTransform* rect, int axis);
};

class LayoutRebuilder {
 public:
  static void MarkLayoutForRebuild(RectTransform* rect);
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // Brings every rectangle up to date: canvas sizes, safe areas, changed controllers, queued
  // rebuilds. Cheap when nothing changed.
  static void Flush();
};

// Base of the components that set rectangles: layout groups and fitters.
class LayoutController : public Behaviour {
 public:
  ~LayoutController() override;
  // Subclasses that override these call them too.
  void OnEnable() override;
  void OnDisable() override;

  RectTransform* rectTransform() const;
  void SetDirty();  // queue a rebuild of its layout now

  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  virtual bool controlsOwnRect() const { return false; }  // fitters; run before groups

  // Whether its fields (and for groups its active children) changed since it last looked.
  bool NoticeChanges();

 protected:
  virtual void AppendSettings(std::vector<double>& key) const = 0;

 private:
  std::vector<double> seen_;
  bool looked_ = false;
};

enum class AspectMode {
  None,
  WidthControlsHeight,
  HeightControlsWidth,
  FitInParent,
  EnvelopeParent
};
ENGINE_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInParent,
            EnvelopeParent);

// Keeps its rectangle at aspectRatio (width / height), one side driving the other or fitted in
// (or around) the parent rectangle.
class AspectRatioFitter : public LayoutController {
 public:
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;  // used within [0.001, 1000]

  void SetLayoutHorizontal() override { UpdateRect(); }
  void SetLayoutVertical() override { UpdateRect(); }
  bool controlsOwnRect() const override { return true; }
  void UpdateRect();

 protected:
  void AppendSettings(std::vector<double>& key) const override;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };
ENGINE_ENUM(FitMode, Unconstrained, MinSize, PreferredSize);

// Sizes its rectangle to what its own layout elements (text, image, group) ask for.
class ContentSizeFitter : public LayoutController {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  bool controlsOwnRect() const override { return true; }

 protected:
  void AppendSettings(std::vector<double>& key) const override;

 private:
  void Fit(int axis);
};

class LayoutGroup : public LayoutController, public ILayoutElement {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Collects the active child rectangles; subclasses then compute their totals.
  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_.x; }
  float preferredWidth() const override { return totalPreferred_.x; }
  float flexibleWidth() const override { return totalFlexible_.x; }
  float minHeight() const override { return totalMin_.y; }
  float preferredHeight() const override { return totalPreferred_.y; }
  float flexibleHeight() const override { return totalFlexible_.y; }

  // The children it lays out, as of its last pass.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

 protected:
  void AppendSettings(std::vector<double>& key) const override;
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  // Anchors the child at the parent's upper-left corner and places it along axis (y grows
  // downwards from the top edge), with or without setting its size.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  void ActiveChildren(std::vector<RectTransform*>& out) const;
  void RefreshChildren();

  std::vector<RectTransform*> rectChildren_;  // refreshed by every pass
  vec2 totalMin_{0}, totalPreferred_{0}, totalFlexible_{0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;

 protected:
  void AppendSettings(std::vector<double>& key) const override;
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float* min,
                     float* preferred, float* flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
ENGINE_ENUM(GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight);
enum class GridAxis { Horizontal, Vertical };
ENGINE_ENUM(GridAxis, Horizontal, Vertical);
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
ENGINE_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount);

// Cells of one size, filled along startAxis from startCorner.
class GridLayoutGroup : public LayoutGroup {
 public:
  vec2 cellSize{100, 100};
  vec2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 protected:
  void AppendSettings(std::vector<double>& key) const override;

 private:
  void SetCellsAlongAxis(int axis);
};

}  // namespace engine
