// ILayoutElement: what a rectangle asks for in a layout (min, preferred and flexible size per
// axis). Images, texts and layout groups answer; LayoutUtility combines the answers of one
// object. A negative answer means "no opinion".
#pragma once
#include "engine/core/enum_names.h"

namespace engine {

// Where content sits in its rectangle, for texts and layout groups.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
ENGINE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
            LowerLeft, LowerCenter, LowerRight);

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called children first before the sizes below are read, horizontal pass then vertical.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return 0; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return 0; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

}  // namespace engine
