// ScreenProcess: the camera and layout changes that the screen bands trigger (wired in the
// scene, typically to ScreenUtils' band events).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

class ScreenProcess : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> onTfs;  // switched on for 4:3 screens
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::CanvasScaler> scaler;

  void ProcessScreen43();    // a wider view, and the extra objects
  void ProcessDressingUI();  // a wider view; the canvas matches width
};
