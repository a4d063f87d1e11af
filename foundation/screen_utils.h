// ScreenUtils: watches the UI root's rectangle; on the first frame and after every resize or
// rotation it classifies the aspect ratio into bands, sets the canvas scaler's width-or-height
// match and raises the band's scene event with a scale factor.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "foundation/value_event_list.h"

enum class ScreenOrientation : int { Portrait = 0, Landscape = 1 };
ENGINE_ENUM(ScreenOrientation, Portrait, Landscape);

struct UIScreenRect {
  engine::vec2 size{0};
  engine::vec2 position{0};
  glm::ivec2 ratio{0};  // screen pixels over their greatest common divisor, long side first
};

// A band of aspect ratios (X:Y) and the canvas match it asks for.
struct DeviceScreenRatioScale {
  std::string name;  // "X:Y"
  glm::ivec2 ratio{0};
  float scale = 0;

  double ratioScale() const;  // X / Y, nudged by 1e-17
  static DeviceScreenRatioScale Of(int x, int y, float scale);
};
// {"name": "18:9", "ratio": [18, 9], "scale": 0.6}; the name defaults to "X:Y".
void LoadField(const nlohmann::json& j, DeviceScreenRatioScale& out, engine::LoadContext& ctx);

class ScreenUtils : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> uiRectTransform;  // its own, else the first child's
  static ScreenOrientation currentOrientation;
  static UIScreenRect uiScreenRect;
  engine::Ref<engine::CanvasScaler> canvasScaler;
  std::vector<DeviceScreenRatioScale> deviceScreenRatioScales = {
      DeviceScreenRatioScale::Of(12, 9, 0), DeviceScreenRatioScale::Of(15, 9, 0.4f),
      DeviceScreenRatioScale::Of(18, 9, 0.6f), DeviceScreenRatioScale::Of(21, 9, 0.8f)};
  ValueEventList<engine::vec2> onSizeChanged;
  ValueEventList<float> is129;
  ValueEventList<float> is159;
  ValueEventList<float> is189;
  ValueEventList<float> is219;
  engine::Rect uiRect;        // the rectangle last seen
  float screenRatio = 1.78f;  // long side over short side of the watched rectangle

  // Sets the canvas match from the list, then gives the band's factor and raises its event.
  float scaleRatio();
  // The diagonal in inches from the screen's pixels and DPI (0 when the DPI is unknown).
  float DeviceDiagonalSizeInInches();
  void UpdateUIScreenRect();
  static int Factor(int a, int b);  // greatest common divisor

  void Awake() override;
  void LateUpdate() override;
};
