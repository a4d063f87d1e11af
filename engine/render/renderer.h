// Renderer: the frame, drawn in software on the raster canvas. The world first, as the main
// camera sees it (sprite renderers, particle systems, skeletons and camera-space canvases),
// sorted by sorting layer, order in layer, then farther first, stable by creation; then every
// overlay canvas over it, by sorting order. A canvas draws what lies under it (graphics,
// particles, skeletons) in hierarchy order.
//
//   Enable(on)                  draw at frame step 11 (a window or screenshots need frames);
//                               also measures UI text with the real fonts. Off after a reset.
//   DrawFrame(target)           the current scene into target, resized to the screen
//   frame()                     the last frame the step drew (empty before the first)
//   WindowFrame(w, h)           for the desktop loop: the step's frame, or a fresh one
//   Screenshot(path)            the current frame as PNG (headless too); false + one error
//   lastStats()                 counts of the last frame drawn (tests, benchmarks)
//
// Pictures of sprites are made at the size they are shown (pixels per unit × camera zoom),
// cached by sprite and size, and dropped after a while unused. The scene is read on the main
// thread; the finished list of draws is rasterised in bands on a few drawing threads.
#pragma once
#include <string>

#include "engine/render/raster/image.h"

namespace engine {

struct RenderStats {
  int sprites = 0;    // sprite renderers drawn
  int culled = 0;     // sprite renderers off screen
  int particles = 0;  // particles drawn
  int skeletons = 0;  // skeletons drawn (world and UI)
  int graphics = 0;   // UI graphics drawn
  int pictures = 0;   // pictures made this frame (cache misses)
};

class Renderer {
 public:
  static void Enable(bool on);
  static bool enabled();
  static void DrawFrame(raster::Image& target);
  static const raster::Image& frame();
  static const raster::Image* WindowFrame(int width, int height);
  static bool Screenshot(const std::string& path);
  static RenderStats lastStats();
  static size_t cachedPictures();
  // Pixels the picture cache holds; past the limit the longest unused pictures go (those drawn
  // this frame stay, so a frame that needs more is still drawn whole).
  static size_t cachedPictureBytes();
  static constexpr size_t kPictureCacheBytes = size_t(8) << 20;
  // Threads that draw the frame's bands (the calling one included); 0: chosen by the machine.
  // The picture is the same whatever the number.
  static void SetThreads(int n);
};

}  // namespace engine
