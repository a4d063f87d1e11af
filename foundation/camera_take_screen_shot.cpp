/*
 * Draws the game into an off-screen picture, turns it into a texture and saves it as a PNG.
 * Screenshot picks the size and goes through Render to the installed renderer, by default one that
 * temporarily resizes the engine's screen; SaveTo then names and writes the result.
 * CaptureScreenshot bypasses that path and asks the engine's renderer directly. The renderer is
 * shared by all instances. Failures come back as null or an empty path, not as exceptions of this
 * code's own.
 */
#include "foundation/camera_take_screen_shot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace {
// The engine's renderer drawing the whole frame at the target's size: the screen is that big
// while it draws, so the camera and the UI scale up with it.
bool DrawAtSize(engine::Camera* camera, engine::raster::Image& target) {
  // A null camera is let through, since DrawFrame takes no camera and draws the engine's own
  // frame.
  if (camera && camera != engine::Camera::main()) {
    engine::Log::Error("CameraTakeScreenShot: only the main camera can be drawn");
    return false;
  }
  // Copied before Screen::Set overwrites them, because they are needed to restore the screen after
  // the draw.
  int w = engine::Screen::width, h = engine::Screen::height;
  float dpi = engine::Screen::dpi;
  engine::Rect safe = engine::Screen::safeArea;
  int tw = target.Width(), th = target.Height();
  // Going from 1920 x 1080 to 7680 x 4320 gives factors of 4, which also scale the dpi and the
  // safe area so that both keep their proportion to the screen. A zero screen side uses 1 to avoid
  // dividing by zero.
  float sx = w > 0 ? float(tw) / float(w) : 1, sy = h > 0 ? float(th) / float(h) : 1;
  engine::Screen::Set(tw, th, dpi * sx,
                      {safe.x * sx, safe.y * sy, safe.width * sx, safe.height * sy});
  engine::Renderer::DrawFrame(target);
  engine::Screen::Set(w, h, dpi, safe);
  return true;
}

CameraTakeScreenShot::Renderer& CurrentRenderer() {
  // Set up on first use, so a renderer installed during static initialization is not overwritten
  // later by the default. Storing an empty function is allowed and makes Render refuse.
  static CameraTakeScreenShot::Renderer r = DrawAtSize;
  return r;
}

std::string GeneratedName() {
  std::tm t = engine::Clock::LocalTm();
  char buf[96];
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  std::snprintf(buf, sizeof buf, "SS-%04d.%02d.%02d.%02d.%02d.%02d.png", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// Draws camera into a width x height picture, as a texture (straight RGBA).
std::shared_ptr<engine::Texture2D> Render(engine::Camera* camera, int width, int height) {
  if (width <= 0 || height <= 0) {
    engine::Log::Error("CameraTakeScreenShot: nothing to draw at " + std::to_string(width) + " x " +
                       std::to_string(height));
    return nullptr;
  }
  if (!CurrentRenderer()) {
    engine::Log::Error("CameraTakeScreenShot: no renderer installed");
    return nullptr;
  }
  engine::raster::Image target(width, height);
  if (!CurrentRenderer()(camera, target)) return nullptr;
  return std::make_shared<engine::Texture2D>(engine::FromImage(target));
}
}  // namespace

void CameraTakeScreenShot::SetRenderer(Renderer renderer) {
  CurrentRenderer() = std::move(renderer);
}
void CameraTakeScreenShot::UseEngineRenderer() { CurrentRenderer() = DrawAtSize; }
bool CameraTakeScreenShot::hasRenderer() { return static_cast<bool>(CurrentRenderer()); }

std::string CameraTakeScreenShot::DesktopFolder() {
  namespace fs = std::filesystem;
  // With an error code, is_directory returns false for a missing or unreadable path instead of
  // throwing, so the search moves on to the next candidate.
  std::error_code ec;
  if (const char* d = std::getenv("XDG_DESKTOP_DIR"); d && *d && fs::is_directory(d, ec)) return d;
  if (const char* home = std::getenv("HOME"); home && *home) {
    fs::path p = fs::path(home) / "Desktop";
    if (fs::is_directory(p, ec)) return p.string();
  }
  return "";
}

std::shared_ptr<engine::Texture2D> CameraTakeScreenShot::Screenshot() {
  // Guard the product: a huge factor must not overflow the picture's size.
  long long w = static_cast<long long>(engine::Screen::width) * UpScale;
  long long h = static_cast<long long>(engine::Screen::height) * UpScale;
  // Zero is the refusal signal: Render logs it and returns null. A 1920 wide screen passes at
  // UpScale 4 (7680) but not at 20 (38400).
  if (w > 32768 || h > 32768) w = h = 0;
  return Render(cameraMain.get(), static_cast<int>(w), static_cast<int>(h));
}

std::string CameraTakeScreenShot::SaveTo(const std::string& folder, const std::string& fileName,
                                         const std::shared_ptr<engine::Texture2D>& picture) {
  if (folder.empty()) {
    engine::Log::Error("CameraTakeScreenShot: no folder to save into");
    return "";
  }
  if (!picture) return "";
  std::string name = fileName.empty() ? GeneratedName() : fileName;
  std::string path = (std::filesystem::path(folder) / name).string();
  if (!engine::raster::SavePng(engine::ToImage(*picture), path)) return "";
  engine::Log::Info("CameraTakeScreenShot: " + path);
  return path;
}

std::string CameraTakeScreenShot::SaveScreenshot(const std::string& fileName) {
  return SaveTo(DesktopFolder(), fileName, Screenshot());
}

std::string CameraTakeScreenShot::SaveScreenshotToPersistentData(const std::string& fileName) {
  return SaveTo(engine::Application::persistentDataPath(), fileName, Screenshot());
}

std::string CameraTakeScreenShot::CaptureScreenshot() {
  std::string folder = DesktopFolder();
  if (folder.empty()) {
    engine::Log::Error("CameraTakeScreenShot: no folder to save into");
    return "";
  }
  std::string path = (std::filesystem::path(folder) / GeneratedName()).string();
  // The installed Renderer, cameraMain and UpScale play no part here.
  return engine::Renderer::Screenshot(path) ? path : "";
}

void CameraTakeScreenShot::SaveAllScreenshot() { StartRoutine("IESaveAll", IESaveAll()); }

engine::Routine CameraTakeScreenShot::IESaveAll() {
  // A copy, because the routine spans several frames in which gameObjects may be edited.
  std::vector<engine::Ref<engine::GameObject>> list = gameObjects;
  for (auto& shown : list) {
    if (!shown) continue;
    // Leaves only the object being photographed active. Nothing reverts this at the end, so the
    // last one photographed stays active and the others inactive.
    for (auto& g : list)
      if (g) g->SetActive(g == shown);
    co_await engine::EndOfFrame{};
    // Checked again, as the reference may have become empty during the wait.
    if (shown) SaveScreenshot(shown->name + ".png");
    co_await engine::EndOfFrame{};
  }
}

ENGINE_COMPONENT(CameraTakeScreenShot, UpScale, cameraMain, gameObjects);
ENGINE_METHODS(CameraTakeScreenShot, SaveAllScreenshot);
