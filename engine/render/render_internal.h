// Shared by the renderer's files only. A frame is built on the main thread as a list of raster
// draws (pictures are made and cached here, engine objects read here), then the list is drawn
// in horizontal bands on the drawing threads; a band sees every draw in list order, so the
// frame is the same whatever the number of threads.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/raster/canvas.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
struct SkeletonPart;
class Canvas;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace engine::render_detail {

using Picture = std::shared_ptr<const raster::Image>;

struct DrawCmd {
  enum Kind : uint8_t { Whole, Part, Sliced, Tiled, Shape } kind = Whole;
  Picture picture;  // all but Shape
  raster::IntRect src;
  raster::Affine m;  // the unit square to frame pixels
  Color tint = Color::white();
  raster::Insets border;  // Sliced
  vec2 tile{0};           // Tiled
  raster::Shape shape;    // Shape (m places it)
  int y0 = 0, y1 = 0;     // frame rows it can touch
};

class DrawList {
 public:
  void Clear() { cmds_.clear(); }
  void Add(DrawCmd c);
  const std::vector<DrawCmd>& cmds() const { return cmds_; }

 private:
  std::vector<DrawCmd> cmds_;
};

void Execute(raster::Canvas& canvas, const DrawCmd& c);

// The sprite as a w x h picture, made once per size. unitPixels (pixels per world unit) only
// matters for shapes, whose corner radii and outlines are in world units.
Picture SpritePicture(const SpriteRef& s, int w, int h, float unitPixels);
// Any other picture under a key of the caller's (texts).
Picture KeyedPicture(const std::string& key, const std::function<raster::Image()>& make);

RenderStats& Stats();

// Pixel matrix of a plane: local (x, y) of a space whose first two columns and translation are
// those of m, to frame pixels (y down) for a frame height, with ppu pixels per local unit.
raster::Affine PlaneToPixels(const glm::mat4& m, float ppu, vec2 centre, int height);
// The unit square (y down) over rect r of a y-up plane.
raster::Affine RectOnPlane(const Rect& r);

// A sprite in a box: m takes the unit square (y down) onto the box in pixels; box is the box's
// size in the sprite's world units (its own size for Simple drawing), which fixes the pixels
// per unit of borders, tiles and shape corners.
void DrawSprite(DrawList& list, const SpriteRef& s, const raster::Affine& m, SpriteDrawMode mode,
                vec2 box, const Color& tint);
// A picture, snapped to whole pixels when it is shown unturned at its own size.
void DrawPicture(DrawList& list, Picture pic, const raster::Affine& m, const Color& tint);
// A skeleton's pose; plane takes skeleton space (y up) to pixels.
void DrawSkeleton(DrawList& list, const std::vector<engine::SkeletonPart>& parts,
                  const raster::Affine& plane, const Color& tint);

// A particle system's live particles through view (world to camera space), ppu pixels per
// unit about centre; off-frame ones are left out.
void DrawParticleSystem(DrawList& list, const ParticleSystem& ps, const glm::mat4& view, float ppu,
                        vec2 centre, int w, int h);
// Whether the object lives under a canvas (then it is drawn with that canvas).
bool InCanvas(const GameObject* g);
// One root canvas: its graphics, and the particle systems and skeletons under it, in
// hierarchy order.
void DrawCanvas(DrawList& list, const Canvas& canvas, int height);
// Every overlay canvas over the world (camera canvases too when there is no world pass).
void DrawUI(DrawList& list, int height, bool cameraCanvasesToo);
// UI text measured with the real fonts (installed while the renderer is on).
void InstallTextMeasurer(bool on);
void ForgetCaches();

}  // namespace engine::render_detail
