// CameraTakeScreenShot: a developer tool that photographs the game at a multiple of the screen
// resolution, to PNG files on the desktop or in the data directory. A camera's picture at any
// size comes from the drawing back end, which installs a Renderer; without one nothing is
// written. CaptureScreenshot takes the engine's own frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/render/raster/image.h"
#include "engine/render/texture_2d.h"

class CameraTakeScreenShot : public engine::Behaviour {
 public:
  int UpScale = 4;
  engine::Ref<engine::Camera> cameraMain;
  std::vector<engine::Ref<engine::GameObject>> gameObjects;  // photographed one by one

  // Draws what camera sees into target, whose size the caller chose; false when it could not.
  using Renderer = std::function<bool(engine::Camera* camera, engine::raster::Image& target)>;
  static void SetRenderer(Renderer renderer);  // kept across engine resets (it is wiring)
  static void UseEngineRenderer();             // the default: the engine's frame at that size
  static bool hasRenderer();

  // cameraMain at (screen size x UpScale); null when nothing could be drawn.
  std::shared_ptr<engine::Texture2D> Screenshot();
  // Each returns the file's path, or "" when nothing was written. An empty name becomes
  // "SS-yyyy.MM.dd.HH.mm.ss.png".
  std::string SaveScreenshot(const std::string& fileName);
  std::string SaveScreenshotToPersistentData(const std::string& fileName);
  std::string CaptureScreenshot();  // the last frame drawn, as shown, to the desktop
  void SaveAllScreenshot();         // each of gameObjects alone, named by the object

  static std::string DesktopFolder();  // "" where the system has none

 private:
  engine::Routine IESaveAll();
  std::string SaveTo(const std::string& folder, const std::string& fileName,
                     const std::shared_ptr<engine::Texture2D>& picture);
};
