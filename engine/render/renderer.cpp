/*
 * Turns the scene into one opaque frame. DrawFrame resets the counters, sizes the target, lets
 * WorldPass gather and sort what the camera sees into the draw list, adds the UI, and has
 * Rasterise replay the list in bands of rows. Pictures are made and cached while the list is
 * built, and the list shares ownership of them, so one dropped from the cache can still be drawn.
 * Everything hangs on a single State, whose frames counter dates the cache entries and moves on
 * only after a frame is drawn.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/raster/png.h"
#include "engine/render/render_internal.h"
#include "engine/render/skeleton.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace render_detail {
namespace {

// What makes a sprite's picture distinct: the sprite's address, the pixel size and, for shapes,
// the scale in sixteenths of a pixel per unit. Other sprites leave unit at 0.
struct PicKey {
  const Sprite* sprite;
  int w, h, unit;
  bool operator==(const PicKey&) const = default;
};
struct PicHash {
  size_t operator()(const PicKey& k) const {
    size_t h = std::hash<const void*>()(k.sprite);
    // Separate factors keep a 64 x 32 picture and a 32 x 64 one of the same sprite from hashing
    // alike.
    h ^= size_t(k.w) * 73856093u + size_t(k.h) * 19349663u + size_t(k.unit) * 83492791u;
    return h;
  }
};
struct PicEntry {
  SpriteRef keep;  // the key's sprite stays alive (and its address unique) while cached
  Picture picture;
  uint64_t used = 0;
};

struct State {
  bool enabled = false;
  raster::Image frame;
  int drawnAtFrame = -1;  // Time::frameCount of the frame the step drew
  RenderStats stats, last;
  std::unordered_map<PicKey, PicEntry, PicHash> sprites;
  std::unordered_map<std::string, PicEntry> keyed;
  size_t bytes = 0;     // pixels held by both maps
  uint64_t frames = 0;  // frames drawn, the clock of the cache
  DrawList list;
  std::vector<std::vector<int>> bins;  // draws by band of rows
  int threads = 0;                     // drawing threads; 0: by the machine
};
// The static sits inside the function, so it is built on first use and does not depend on the
// order in which files initialise their globals.
State& S() {
  static State s;
  return s;
}

// Pictures unused this many frames go; past Renderer::kPictureCacheBytes, the longest unused
// go (down to three quarters, so the next few new pictures pass without a sweep), but never
// one drawn this frame.
constexpr uint64_t kKeepFrames = 600;
constexpr int kMaxPicture = 4096;

bool IsShape(const Sprite& s) { return s.source.compare(0, 6, "shape:") == 0; }

// Whole pixels within 1..kMaxPicture, so even a sliver gets a picture.
int Px(float v) { return std::clamp(int(std::lround(v)), 1, kMaxPicture); }

// Particles change size all the time: their pictures come in steps of about 9%.
int Bucket(float v) {
  // Larger sizes snap to eighths of a doubling: 100 has log2 6.644, times 8 is 53.15, rounded 53,
  // and 2^(53/8) is 98.7, so the picture is 99 pixels. Sizes close to it share that picture.
  if (v <= 8) return Px(v);
  return Px(std::exp2(std::round(std::log2(v) * 8) / 8));
}

// Looks through both maps on every 60th frame only. An entry last used at frame 100 is due once
// frames passes 700, so it goes at 720.
void Prune() {
  State& s = S();
  if (s.frames % 60 != 0) return;
  auto sweep = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      if (it->second.used + kKeepFrames < s.frames) {
        s.bytes -= it->second.picture->Bytes();
        // erase returns the next entry, so the loop never steps from one that has been freed.
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  };
  sweep(s.sprites);
  sweep(s.keyed);
}

// Adds a new picture to the byte count and, if that goes over the limit, drops the longest unused
// from both maps. The entry must already be in its map with used set to this frame, which keeps it
// off the list of candidates.
void Hold(const PicEntry& e) {
  State& s = S();
  s.bytes += e.picture->Bytes();
  if (s.bytes <= Renderer::kPictureCacheBytes) return;
  struct Old {
    uint64_t used;
    const PicKey* sprite;
    const std::string* keyed;
  };
  // Pointers to the keys stay good while other entries are erased, since an unordered_map does not
  // move its nodes. If this frame alone needs more than the limit, there may be nothing to drop
  // and the total stays above it.
  std::vector<Old> old;
  for (auto& [k, v] : s.sprites)
    if (v.used < s.frames) old.push_back({v.used, &k, nullptr});
  for (auto& [k, v] : s.keyed)
    if (v.used < s.frames) old.push_back({v.used, nullptr, &k});
  std::sort(old.begin(), old.end(), [](const Old& a, const Old& b) { return a.used < b.used; });
  const size_t target = Renderer::kPictureCacheBytes / 4 * 3;
  auto drop = [&](auto& map, auto it) {
    s.bytes -= it->second.picture->Bytes();
    map.erase(it);
  };
  for (size_t i = 0; i < old.size() && s.bytes > target; ++i) {
    // Copies of the keys: erasing frees the node that holds them.
    if (old[i].sprite)
      drop(s.sprites, s.sprites.find(PicKey(*old[i].sprite)));
    else
      drop(s.keyed, s.keyed.find(std::string(*old[i].keyed)));
  }
}

}  // namespace

RenderStats& Stats() { return S().stats; }

Picture SpritePicture(const SpriteRef& s, int w, int h, float unitPixels) {
  State& st = S();
  w = std::clamp(w, 1, kMaxPicture);
  h = std::clamp(h, 1, kMaxPicture);
  // Rounding to sixteenths lets nearly equal scales share a shape: 32 and 32.02 pixels per unit
  // both give 512.
  PicKey key{s.get(), w, h, IsShape(*s) ? int(std::lround(unitPixels * 16)) : 0};
  auto it = st.sprites.find(key);
  if (it == st.sprites.end()) {
    ++st.stats.pictures;
    auto pic =
        std::make_shared<const raster::Image>(SpriteCatalogue::Picture(*s, w, h, unitPixels));
    it = st.sprites.emplace(key, PicEntry{s, std::move(pic), st.frames}).first;
    Picture made = it->second.picture;
    Hold(it->second);
    return made;
  }
  // Stamping on each hit is what keeps a picture from being dropped for the rest of this frame and
  // puts off its ageing.
  it->second.used = st.frames;
  return it->second.picture;
}

// make runs only on a miss, so the key has to spell out everything that changes the pixels; two
// pictures under one key would both show as the first.
Picture KeyedPicture(const std::string& key, const std::function<raster::Image()>& make) {
  State& st = S();
  auto it = st.keyed.find(key);
  if (it == st.keyed.end()) {
    ++st.stats.pictures;
    it = st.keyed
             .emplace(key,
                      PicEntry{nullptr, std::make_shared<const raster::Image>(make()), st.frames})
             .first;
    Picture made = it->second.picture;
    Hold(it->second);
    return made;
  }
  it->second.used = st.frames;
  return it->second.picture;
}

// Only the cache's own references go, and a picture held elsewhere lives until its last holder
// lets go. The byte count must be zeroed along with the maps, because Hold and Prune add to it and
// subtract from it.
void ForgetCaches() {
  S().sprites.clear();
  S().keyed.clear();
  S().bytes = 0;
}

// Flips y, since rows count downward. With ppu 100, centre (400, 300), height 600 and an identity
// m, the point (1, 1) lands at x 400 + 100 = 500 and y 600 - 300 - 100 = 200.
raster::Affine PlaneToPixels(const glm::mat4& m, float ppu, vec2 centre, int height) {
  return {ppu * m[0][0],  -ppu * m[0][1],           ppu * m[1][0],
          -ppu * m[1][1], centre.x + ppu * m[3][0], float(height) - (centre.y + ppu * m[3][1])};
}

// Unit y 0 lands on the rect's top edge, r.y + r.height, and unit y 1 on r.y.
raster::Affine RectOnPlane(const Rect& r) {
  return {r.width, 0, 0, -r.height, r.x, r.y + r.height};
}

// Finds the rows a draw can touch from the y of its four corners; a draw whose rows are not finite
// is dropped, as it could not be put in a band.
void DrawList::Add(DrawCmd c) {
  const raster::Affine& m = c.m;
  float ys[4] = {m.ty, m.ty + m.b, m.ty + m.d, m.ty + m.b + m.d};
  float lo = *std::min_element(ys, ys + 4), hi = *std::max_element(ys, ys + 4);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  // Clamping comes before the cast because turning an out-of-range float into an int is undefined.
  // Two rows are added on each side: corners between 10.3 and 20.6 give rows 8 to 23.
  c.y0 = int(std::clamp(std::floor(lo), -1e6f, 1e6f)) - 2;
  c.y1 = int(std::clamp(std::ceil(hi), -1e6f, 1e6f)) + 2;
  cmds_.push_back(std::move(c));
}

// Runs on the drawing threads, several at once for the same command, so it may only read the
// command and its picture. Shape commands carry no picture, and their case must not touch it.
void Execute(raster::Canvas& canvas, const DrawCmd& c) {
  switch (c.kind) {
    case DrawCmd::Whole:
      canvas.DrawImage(*c.picture, c.m, c.tint);
      break;
    case DrawCmd::Part:
      canvas.DrawImage(*c.picture, c.src, c.m, c.tint);
      break;
    case DrawCmd::Sliced:
      canvas.DrawSliced(*c.picture, c.src, c.border, c.m, c.tint, 1);
      break;
    case DrawCmd::Tiled:
      canvas.DrawTiled(*c.picture, c.src, c.m, c.tile, c.tint);
      break;
    case DrawCmd::Shape:
      canvas.DrawShape(c.shape, c.m);
      break;
  }
}

void DrawPicture(DrawList& list, Picture pic, const raster::Affine& m, const Color& tint) {
  raster::Affine d = m;
  const float eps = 1e-4f;
  // Picture sizes are rounded, so an unturned draw can be up to half a pixel off its picture. A
  // picture 64 wide shown 64.2 wide from x 10.3 has its centre at 42.4 and becomes exactly 64 wide
  // from 10.4. A flip keeps its negative sign.
  if (std::fabs(m.b) < eps && std::fabs(m.c) < eps &&
      std::fabs(std::fabs(m.a) - pic->Width()) < 0.5f &&
      std::fabs(std::fabs(m.d) - pic->Height()) < 0.5f) {
    // Shown at its own size: texel for pixel, about the same centre.
    vec2 c = m.Apply({0.5f, 0.5f});
    d.a = m.a < 0 ? -float(pic->Width()) : float(pic->Width());
    d.d = m.d < 0 ? -float(pic->Height()) : float(pic->Height());
    d.b = d.c = 0;
    d.tx = c.x - d.a / 2;
    d.ty = c.y - d.d / 2;
  }
  DrawCmd cmd;
  cmd.picture = std::move(pic);
  cmd.m = d;
  cmd.tint = tint;
  list.Add(std::move(cmd));
}

void DrawSprite(DrawList& list, const SpriteRef& s, const raster::Affine& m, SpriteDrawMode mode,
                vec2 box, const Color& tint) {
  const float pw = m.ScaleX(), ph = m.ScaleY();
  // Stops invisible draws before a picture is made for them: no opacity, under a quarter of a
  // pixel in area, or a size that is not finite. The last needs its own test because NaN passes
  // the comparison.
  if (tint.a <= 0 || pw * ph < 0.25f || !std::isfinite(pw * ph)) return;
  // Pixels per world unit on each axis. A box of 2 x 1 units shown at 200 x 50 pixels gives kx
  // 100, ky 50 and k 50; borders and corners use the smaller, so they keep their proportions when
  // the box is stretched.
  const float kx = pw / std::max(box.x, 1e-6f), ky = ph / std::max(box.y, 1e-6f);
  const float k = std::min(kx, ky);
  if (mode == SpriteDrawMode::Simple || (mode == SpriteDrawMode::Sliced && IsShape(*s))) {
    // Shapes are made at the box's own size, so sliced ones keep exact corners.
    DrawPicture(list, SpritePicture(s, Px(pw), Px(ph), k), m, tint);
    return;
  }
  DrawCmd cmd;
  cmd.m = m;
  cmd.tint = tint;
  if (mode == SpriteDrawMode::Sliced) {
    cmd.kind = DrawCmd::Sliced;
    cmd.picture = SpritePicture(s, Px(s->size.x * k), Px(s->size.y * k), k);
    // Scaled by the same k as the picture, so the border is measured in that picture's texels.
    cmd.border = {int(std::lround(s->border.x * k)), int(std::lround(s->border.w * k)),
                  int(std::lround(s->border.z * k)), int(std::lround(s->border.y * k))};
  } else {
    cmd.kind = DrawCmd::Tiled;
    // Tiles follow each axis's own scale: a sprite 1 unit wide in a box 4 units wide, shown over
    // 200 pixels, gets tiles 50 pixels wide, four across. The picture is made at that size in
    // whole pixels.
    cmd.tile = vec2(s->size.x * kx, s->size.y * ky);
    cmd.picture = SpritePicture(s, Px(cmd.tile.x), Px(cmd.tile.y), k);
  }
  cmd.src = cmd.picture->Bounds();
  list.Add(std::move(cmd));
}

void DrawSkeleton(DrawList& list, const std::vector<SkeletonPart>& parts,
                  const raster::Affine& plane, const Color& tint) {
  // Parts go on the list in the pose's order, so later ones cover earlier ones.
  for (const SkeletonPart& p : parts) {
    if (!p.sprite) continue;
    const Sprite& s = *p.sprite;
    float x0 = -s.pivot.x * s.size.x, y0 = -s.pivot.y * s.size.y;
    raster::Affine box{s.size.x, 0, 0, -s.size.y, x0, y0 + s.size.y};
    // Applied from right to left: the box sets the unit square around the pivot, then come scale,
    // rotation and offset, and plane takes the result to pixels. Turning before scaling would skew
    // a part with unequal scales.
    raster::Affine m = plane * raster::Affine::Translate(p.offset.x, p.offset.y) *
                       raster::Affine::Rotate(glm::radians(p.rotation)) *
                       raster::Affine::Scale(p.scale.x, p.scale.y) * box;
    DrawSprite(list, p.sprite, m, SpriteDrawMode::Simple, s.size, tint);
  }
}

SpriteRef DefaultParticleSprite() { return Resources::Load<Sprite>("shape:ellipse fill=#FFFFFF"); }

// The unit square (y down) over a sprite of size sz placed by its pivot, with flips.
raster::Affine SpriteBox(vec2 sz, vec2 pivot, bool flipX, bool flipY) {
  float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
  // A flip negates the origin as well as the size, which mirrors about the pivot: a sprite 2 wide
  // with pivot 0.25 spans -0.5 to 1.5, and flipped it runs from 0.5 to -1.5.
  float x0 = -pivot.x * sz.x, y0 = -pivot.y * sz.y;
  return {fx * sz.x, 0, 0, -fy * sz.y, fx * x0, fy * (y0 + sz.y)};
}

// Tests the box around the four corners, so a turned picture close to a frame corner can count as
// inside though no pixel of it shows. One that only touches an edge counts as outside, and so does
// one that is not finite.
bool Outside(const raster::Affine& m, int w, int h) {
  vec2 p[4] = {m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({0, 1}), m.Apply({1, 1})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return x1 <= 0 || y1 <= 0 || x0 >= w || y0 >= h || !std::isfinite(x0 + x1 + y0 + y1);
}

void DrawParticleSystem(DrawList& list, const ParticleSystem& ps, const glm::mat4& view, float ppu,
                        vec2 centre, int w, int h) {
  SpriteRef s = ps.sprite ? ps.sprite : DefaultParticleSprite();
  if (!s) return;
  ps.ForEachLive([&](const ParticleDrawItem& it) {
    if (it.color.a <= 0 || it.size <= 0) return;
    // A particle's size is its width in world units; the same factor on both axes makes the height
    // follow the sprite's shape.
    float k = it.size / std::max(s->size.x, 1e-6f);
    glm::mat4 world = glm::translate(glm::mat4(1), it.position) *
                      glm::rotate(glm::mat4(1), glm::radians(it.rotation), vec3(0, 0, 1)) *
                      glm::scale(glm::mat4(1), vec3(k, k, 1));
    raster::Affine m =
        PlaneToPixels(view * world, ppu, centre, h) * SpriteBox(s->size, s->pivot, false, false);
    if (Outside(m, w, h)) return;
    ++Stats().particles;
    DrawCmd cmd;
    // Only the picture's size is stepped. The matrix keeps the exact size, so a growing particle
    // grows smoothly while its neighbours share pictures.
    cmd.picture = SpritePicture(s, Bucket(m.ScaleX()), Bucket(m.ScaleY()),
                                std::min(m.ScaleX() / s->size.x, m.ScaleY() / s->size.y));
    cmd.m = m;
    cmd.tint = it.color;
    list.Add(std::move(cmd));
  });
}

// Starts at the object itself, so one that carries a Canvas counts too; null gives false.
bool InCanvas(const GameObject* g) {
  for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace render_detail

using namespace render_detail;

namespace {

// One thing of the world to draw, with what orders it.
struct Item {
  int layer, order;
  float depth;  // along the camera's forward: farther draws first
  int id;       // creation order
  // Tells which type what really points to. Run casts by it, so the two must be set together.
  enum Kind { Sprite, Particles, Skeleton, CameraCanvas } kind;
  Component* what;
};

// The world as one camera sees it, built afresh for each frame: the constructor fixes the view,
// then Run gathers, sorts and appends to the list it was given.
class WorldPass {
 public:
  WorldPass(DrawList& list, const Camera& cam, int w, int h)
      : list_(list), w_(w), h_(h), near_(cam.nearClipPlane), far_(cam.farClipPlane) {
    const Transform* t = cam.transform();
    vec3 s = t->lossyScale();
    // The inverse undoes the camera's scale along with its place and turn, and multiplying by the
    // scale again cancels that part. A camera scaled by 2 therefore shows the world at the same
    // size as one scaled by 1.
    view_ = glm::scale(glm::mat4(1), s) * glm::inverse(t->localToWorldMatrix());
    ppu_ = cam.pixelsPerUnit();
    centre_ = {w * 0.5f, h * 0.5f};
  }

  void Run() {
    Gather();
    // The id settles ties, so things at equal depth do not swap places from one frame to the next.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.id < b.id;
    });
    for (const Item& it : items_) {
      if (it.kind == Item::Sprite)
        DrawRenderer(*static_cast<SpriteRenderer*>(it.what));
      else if (it.kind == Item::Particles)
        DrawParticleSystem(list_, *static_cast<ParticleSystem*>(it.what), view_, ppu_, centre_, w_,
                           h_);
      else if (it.kind == Item::Skeleton)
        DrawSkeletonAnimation(*static_cast<SkeletonAnimation*>(it.what));
      else
        DrawCanvas(list_, *static_cast<Canvas*>(it.what), h_);
    }
  }

 private:
  // Measures the object's origin only, so a large object is kept or dropped by that one point.
  float DepthOf(const Transform* t) const {
    const glm::mat4& m = t->localToWorldMatrix();
    return (view_ * m[3]).z;
  }

  // Fills items_ from four sources. Sprites outside the clip range are counted as culled; particle
  // systems and skeletons outside it are left out uncounted.
  void Gather() {
    for (SpriteRenderer* r : SpriteRenderer::All()) {
      if (!r->enabled || !r->sprite || r->color.a <= 0) continue;
      GameObject* g = r->gameObject();
      if (!g || !g->activeInHierarchy() || Resources::IsTemplate(g)) continue;
      float depth = DepthOf(r->transform());
      if (depth < near_ || depth > far_) {
        ++Stats().culled;
        continue;
      }
      items_.push_back({SpriteRenderer::SortingLayerIndex(r->sortingLayerName), r->sortingOrder,
                        depth, r->GetInstanceID(), Item::Sprite, r});
    }
    // What lives under a canvas is drawn with that canvas, in its hierarchy order.
    ParticleSystem::ForEachSystem([&](ParticleSystem& ps) {
      if (ps.particleCount() == 0 || Resources::IsTemplate(ps.gameObject()) ||
          InCanvas(ps.gameObject()))
        return;
      float depth = DepthOf(ps.transform());
      if (depth < near_ || depth > far_) return;
      items_.push_back({SpriteRenderer::SortingLayerIndex(ps.sortingLayerName), ps.sortingOrder,
                        depth, ps.GetInstanceID(), Item::Particles, &ps});
    });
    for (SkeletonAnimation* a : FindObjectsOfType<SkeletonAnimation>()) {
      // Drawn while disabled too: only its motion stops.
      if (!a->valid() || InCanvas(a->gameObject())) continue;
      float depth = DepthOf(a->transform());
      if (depth < near_ || depth > far_) continue;
      items_.push_back({SpriteRenderer::SortingLayerIndex(a->sortingLayerName), a->sortingOrder,
                        depth, a->GetInstanceID(), Item::Skeleton, a});
    }
    // These canvases skip the clip range and use planeDistance as their depth, so within a layer
    // and order they sort among the sprites.
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
      if (c->renderMode == RenderMode::ScreenSpaceCamera)
        items_.push_back({SpriteRenderer::SortingLayerIndex(c->sortingLayerName), c->sortingOrder,
                          c->planeDistance, c->GetInstanceID(), Item::CameraCanvas, c});
  }

  void DrawSkeletonAnimation(const SkeletonAnimation& a) {
    raster::Affine plane =
        PlaneToPixels(view_ * a.transform()->localToWorldMatrix(), ppu_, centre_, h_);
    ++Stats().skeletons;
    DrawSkeleton(list_, a.CurrentPose(), plane, Color::white());
  }

  // Gather has already passed over renderers without a sprite, so the dereference relies on it.
  // Simple drawing takes the sprite's own size, the other modes the renderer's.
  void DrawRenderer(const SpriteRenderer& r) {
    const Sprite& s = *r.sprite;
    glm::mat4 p = view_ * r.transform()->localToWorldMatrix();
    raster::Affine plane = PlaneToPixels(p, ppu_, centre_, h_);
    bool simple = r.drawMode == SpriteDrawMode::Simple;
    vec2 box = simple ? s.size : r.size;
    raster::Affine m = plane * SpriteBox(box, s.pivot, r.flipX, r.flipY);
    if (Outside(m, w_, h_)) {
      ++Stats().culled;
      return;
    }
    ++Stats().sprites;
    DrawSprite(list_, r.sprite, m, r.drawMode, box, r.color);
  }

  DrawList& list_;
  int w_, h_;
  float near_, far_;
  glm::mat4 view_;
  float ppu_;
  vec2 centre_;
  std::vector<Item> items_;
};

// Drawing threads: bands of the frame are handed out one at a time; the caller draws too.
// Each round has a number, so a helper that wakes late never runs a finished round's job.
class BandPool {
 public:
  ~BandPool() {
    {
      // stop_ changes under the lock so that a helper between testing its condition and going to
      // sleep cannot miss the wake-up.
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  // Runs fn(0 .. tasks-1) on up to `helpers` threads and the caller; returns when all are done.
  void Run(int tasks, int helpers, const std::function<void(int)>& fn) {
    while (int(threads_.size()) < helpers) threads_.emplace_back([this] { Work(); });
    uint64_t round;
    {
      // The whole round is set up under one lock, so a helper sees either the old round or the
      // complete new one. Changing round_ is what lets sleeping helpers through.
      std::lock_guard<std::mutex> lock(m_);
      job_ = &fn;
      tasks_ = tasks;
      next_ = 0;
      busy_ = 0;
      wanted_ = helpers;
      round = ++round_;
    }
    wake_.notify_all();
    // The caller works through tasks as well, so the round finishes even if no helper wakes in
    // time.
    Take(fn, round);
    std::unique_lock<std::mutex> lock(m_);
    // fn belongs to the caller, so Run may not return while a task is using it. All tasks handed
    // out and none busy means just that.
    done_.wait(lock, [&] { return next_ >= tasks_ && busy_ == 0; });
    job_ = nullptr;
  }

 private:
  // The next task of that round, or -1 when none is left.
  int Next(uint64_t round) {
    // Taking a task and counting it as busy happen under one lock; apart, the caller could see
    // every task taken and none busy just before the last one starts.
    std::lock_guard<std::mutex> lock(m_);
    if (round != round_ || next_ >= tasks_) return -1;
    ++busy_;
    return next_++;
  }
  void Finished() {
    std::lock_guard<std::mutex> lock(m_);
    if (--busy_ == 0 && next_ >= tasks_) done_.notify_all();
  }
  void Take(const std::function<void(int)>& fn, uint64_t round) {
    for (int i = Next(round); i >= 0; i = Next(round)) {
      fn(i);
      Finished();
    }
  }
  void Work() {
    uint64_t seen = 0;
    while (true) {
      const std::function<void(int)>* job;
      uint64_t round;
      {
        std::unique_lock<std::mutex> lock(m_);
        // seen keeps a helper from joining a round twice, and wanted_ limits how many join, since
        // the pool may hold more threads than this round asked for.
        wake_.wait(lock, [&] { return stop_ || (round_ != seen && wanted_ > 0); });
        if (stop_) return;
        seen = round = round_;
        --wanted_;
        job = job_;
      }
      // job is null if the round ended before this helper woke. If it ends just after the copy,
      // Next returns -1 and the old function is never called.
      if (job) Take(*job, round);
    }
  }

  std::mutex m_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(int)>* job_ = nullptr;
  int tasks_ = 0, next_ = 0, busy_ = 0, wanted_ = 0;
  uint64_t round_ = 0;
  bool stop_ = false;
};

// Threads besides the caller. By the machine, 8 cores give 7, held to 4, so 3 helpers; 2 cores
// give none. An unknown count is reported as 0 and ends up as no helpers too.
int HelperThreads() {
  int n = S().threads;
  if (n <= 0) {
    unsigned hw = std::thread::hardware_concurrency();
    n = std::clamp(int(hw) - 1, 1, 4);  // leave the machine a core
  }
  return n - 1;
}

// The list drawn in bands of rows, each band clipped to itself and given the draws that can
// reach it, in list order.
void Rasterise(const DrawList& list, raster::Image& target, const Color& bg) {
  constexpr int kBandRows = 48;
  const int h = target.Height(), w = target.Width();
  // Rounded up: 600 rows make 13 bands, the last of them 24 rows high.
  const int bands = (h + kBandRows - 1) / kBandRows;
  // Kept in State so the lists reuse their memory from frame to frame.
  std::vector<std::vector<int>>& binned = S().bins;
  binned.resize(size_t(bands));
  for (auto& b : binned) b.clear();
  const auto& cmds = list.cmds();
  for (size_t i = 0; i < cmds.size(); ++i) {
    // A draw touching rows 40 to 100 goes into bands 0, 1 and 2. Indices are added in list order,
    // which keeps the overlap order right inside every band.
    int b0 = std::max(0, cmds[i].y0 / kBandRows);
    int b1 = std::min(bands - 1, std::max(0, cmds[i].y1) / kBandRows);
    if (cmds[i].y1 < 0 || cmds[i].y0 >= h) continue;
    for (int b = b0; b <= b1; ++b) binned[size_t(b)].push_back(int(i));
  }
  std::function<void(int)> band = [&](int b) {
    // Each band has its own canvas, and the clips do not overlap, so threads sharing the target
    // write different rows. The lists and bins are only read here.
    raster::Canvas canvas(target);
    canvas.SetClip({0, b * kBandRows, w, std::min(kBandRows, h - b * kBandRows)});
    canvas.Clear(bg);
    for (int i : binned[size_t(b)]) Execute(canvas, cmds[size_t(i)]);
  };
  int helpers = HelperThreads();
  if (helpers <= 0) {
    for (int b = 0; b < bands; ++b) band(b);
    return;
  }
  // Static, so the threads are started once and wait between frames.
  static BandPool pool;
  pool.Run(bands, helpers, band);
}

// The render step that Enable installs. The frame number it notes lets WindowFrame and Screenshot
// reuse this picture instead of drawing again.
void HookFrame() {
  Renderer::DrawFrame(S().frame);
  S().drawnAtFrame = Time::frameCount;
}

}  // namespace

ENGINE_STATIC_RESET(renderer, {
  State& s = S();
  if (s.enabled) InstallTextMeasurer(false);
  s.enabled = false;
  Engine::SetStep(FrameStep::Render, nullptr);
  s.frame = raster::Image();
  s.drawnAtFrame = -1;
  s.stats = s.last = RenderStats{};
  s.threads = 0;
  ForgetCaches();
});

// The text measurer is switched only on a real change, so enabling twice does not install it
// twice.
void Renderer::Enable(bool on) {
  State& s = S();
  if (on != s.enabled) InstallTextMeasurer(on);
  s.enabled = on;
  Engine::SetStep(FrameStep::Render, on ? std::function<void()>(HookFrame) : nullptr);
}

bool Renderer::enabled() { return S().enabled; }

void Renderer::DrawFrame(raster::Image& target) {
  State& st = S();
  st.stats = RenderStats{};
  const int w = std::max(0, Screen::width), h = std::max(0, Screen::height);
  if (target.Width() != w || target.Height() != h) target = raster::Image(w, h);
  // With no pixels to draw, the cache clock stands still and lastStats() keeps the previous
  // frame's counts.
  if (target.Empty()) return;
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Camera().backgroundColor;
  bg.a = 1;  // the frame is opaque
  DrawList& list = st.list;
  list.Clear();
  if (cam) WorldPass(list, *cam, w, h).Run();
  // With a camera, WorldPass has already drawn the camera canvases among the world; without one
  // they are drawn here.
  DrawUI(list, h, !cam);
  Rasterise(list, target, bg);
  list.Clear();  // the pictures it holds may go
  // Moves on after the last draw, so all pictures used in this frame carry the current number
  // while Hold might look for some to drop.
  ++st.frames;
  st.last = st.stats;
  Prune();
}

void Renderer::SetThreads(int n) { S().threads = std::max(0, n); }

const raster::Image& Renderer::frame() { return S().frame; }

// Draws only if the kept frame is from another tick or another size; that drawing takes its size
// from Screen, not from the arguments. The pointer is to the renderer's own frame, which the next
// drawing overwrites.
const raster::Image* Renderer::WindowFrame(int width, int height) {
  State& s = S();
  bool fresh =
      s.drawnAtFrame == Time::frameCount && s.frame.Width() == width && s.frame.Height() == height;
  if (!fresh) {
    DrawFrame(s.frame);
    s.drawnAtFrame = Time::frameCount;
  }
  return &s.frame;
}

bool Renderer::Screenshot(const std::string& path) {
  State& s = S();
  // A frame already drawn this tick at the screen's size is saved as it is. Otherwise one is drawn
  // now, so this works while the renderer is off.
  if (!(s.enabled && s.drawnAtFrame == Time::frameCount && s.frame.Width() == Screen::width &&
        s.frame.Height() == Screen::height)) {
    DrawFrame(s.frame);
    s.drawnAtFrame = Time::frameCount;
  }
  if (s.frame.Empty()) {
    Log::Error("Screenshot \"" + path + "\": the screen has no size");
    return false;
  }
  std::error_code ec;
  // A bare file name has no parent and needs no directory. If creating one fails, ec takes the
  // error instead of an exception, and the save that follows reports the trouble.
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  return raster::SavePng(s.frame, path);
}

// last is copied once a frame is complete, so the counts are those of a whole frame.
RenderStats Renderer::lastStats() { return S().last; }

size_t Renderer::cachedPictures() { return S().sprites.size() + S().keyed.size(); }

size_t Renderer::cachedPictureBytes() { return S().bytes; }

}  // namespace engine
