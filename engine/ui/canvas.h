// Canvas: the root of a screen-space UI tree. An overlay canvas is drawn over the world,
// ordered among overlays by sortingOrder; a camera canvas is drawn inside the world pass, sorted
// among sprites, particles and skeletons by sorting layer, order and planeDistance, so world
// things can be drawn over it. Both cover the screen the same way. CanvasScaler: how big a
// canvas unit is on this screen.
//
// Canvas space is the root rectangle's own space: origin at its pivot (the screen's centre by
// default), one unit = scaleFactor screen pixels.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
ENGINE_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera);

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;                      // higher draws later, on top
  std::string sortingLayerName = "Default";  // camera canvases only
  float planeDistance = 100;  // camera canvases: depth in front of the camera, for ties

  ~Canvas() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  RectTransform* rectTransform() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;  // itself for a root
  float scaleFactor() const;   // from the enabled scaler on the object, else 1
  float referencePixelsPerUnit() const;
  vec2 ScreenToCanvas(vec2 screen) const;
  vec2 CanvasToScreen(vec2 canvasPoint) const;

  // Enabled graphics of this canvas's tree on active objects, first drawn first (hierarchy
  // order: later siblings draw over earlier ones).
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  // Enabled root canvases on active objects, first drawn first: camera canvases by sorting
  // layer, sortingOrder, farther plane first, then overlays by sortingOrder; ties in
  // hierarchy order. UI raycasts take them the other way round.
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
ENGINE_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize);

class CanvasScaler : public Behaviour {
 public:
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  // ScaleWithScreenSize: the screen is compared with referenceResolution in log space, width
  // (match 0) or height (match 1) or between.
  vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize
  float referencePixelsPerUnit = 100;

  // The factor for a screen of that size in pixels; never 0, infinite or negative.
  float ComputeScaleFactor(vec2 screen) const;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
