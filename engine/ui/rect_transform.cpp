/*
 * Lays out rectangles: anchors, pivot, size delta and anchored position become a size and a local
 * position, and a transform moved from elsewhere is turned back into an anchored position. Setters
 * change a field and then call RectSync::From, which walks downwards because a child needs its
 * parent's size and pivot. Public getters of those values flush pending layout first, while the
 * code in here reads the fields directly. Resized rectangles are gathered during a walk and
 * notified only after it. writtenLocal_ and syncing_ tell the layout's own writes from moves made
 * by others.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_internal.h"

namespace engine {

// The layout of rectangles from their fields into their transforms.
struct RectSync {
  // The zero default serves a rectangle without a parent rectangle: its anchors then add nothing
  // and its size is sizeDelta alone.
  struct Frame {
    vec2 size{0};   // the parent rectangle's size
    vec2 pivot{0};  // and its pivot: its lower-left corner sits at -pivot * size
  };
  using Resized = std::vector<Ref<RectTransform>>;

  static vec2 CanvasSize(const RectTransform* r) {
    Canvas* c = r->GetComponent<Canvas>();
    float s = c ? c->scaleFactor() : 1.0f;
    return vec2(float(Screen::width), float(Screen::height)) / s;
  }

  static Frame ParentFrame(const RectTransform* r) {
    if (RectTransform* p = r->parentRect()) return {Size(p), p->pivot_};
    return {};
  }

  // From the fields, whatever the transforms say.
  static vec2 Size(const RectTransform* r) {
    if (r->isCanvasRoot()) return CanvasSize(r);
    Frame f = ParentFrame(r);
    // With a parent 400 wide, anchors 0.25 to 0.75 and a sizeDelta of 20, the width is 400 * 0.5 +
    // 20 = 220. Equal anchors leave just sizeDelta.
    return f.size * (r->anchorMax_ - r->anchorMin_) + r->sizeDelta_;
  }

  // The point, in the parent's space, that anchoredPosition is measured from: the pivot's share of
  // the way between the anchors. Parent width 400 and pivot 0.5, own anchors 0.25 to 0.75 and
  // pivot 0: -200 + 400 * 0.25 = -100.
  static vec2 Reference(const RectTransform* r, const Frame& f) {
    vec2 anchor = r->anchorMin_ + (r->anchorMax_ - r->anchorMin_) * r->pivot_;
    return -f.pivot * f.size + f.size * anchor;
  }

  static void WriteLocal(RectTransform* r, vec3 local) {
    // Recorded even when nothing needs writing, as OnTransformChanged compares against it to
    // detect a foreign move.
    r->writtenLocal_ = vec2(local);
    if (r->localPosition() == local) return;
    r->syncing_ = true;
    r->SetLocalPosition(local);
    r->syncing_ = false;
  }

  // A root canvas: the screen over the scale factor, its pivot at that fraction of the screen.
  static vec2 DriveRoot(RectTransform* r) {
    Canvas* c = r->GetComponent<Canvas>();
    float s = c ? c->scaleFactor() : 1.0f;
    vec2 screen(float(Screen::width), float(Screen::height));
    vec2 size = screen / s;
    vec2 at = r->pivot_ * screen;
    // Each sync overwrites these fields of a root canvas; of the layout fields only the pivot
    // keeps what was set. A 1920 wide screen at scale factor 2 and pivot 0.5 gives size 960,
    // position 960 and scale 2.
    r->anchorMin_ = r->anchorMax_ = vec2(0);
    r->sizeDelta_ = size;
    r->anchoredPosition_ = at;
    r->syncing_ = true;
    vec3 scale(s, s, 1);
    vec3 local(at, r->localPosition().z);
    if (Transform* p = r->parent()) {  // a canvas under a plain object still covers the screen
      vec3 ps = p->lossyScale();
      // Cancels the parent's scale so that the product is s again: s = 2 under a parent scaled by
      // 4 gives 0.5. A zero parent scale falls back to s to avoid the division.
      scale = vec3(ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1);
      local = p->InverseTransformPoint(vec3(at, r->position().z));
    }
    if (r->localScale() != scale) r->SetLocalScale(scale);
    r->syncing_ = false;
    WriteLocal(r, local);
    return size;
  }

  static void Node(RectTransform* r, const Frame& f, bool deep, Resized& resized) {
    vec2 size;
    if (r->isCanvasRoot()) {
      size = DriveRoot(r);
    } else {
      size = f.size * (r->anchorMax_ - r->anchorMin_) + r->sizeDelta_;
      WriteLocal(r, vec3(Reference(r, f) + r->anchoredPosition_, r->localPosition().z));
    }
    // A first layout is no resize: without an earlier size to compare with, nobody is notified.
    if (r->synced_ && size != r->lastSize_) resized.push_back(r);
    r->lastSize_ = size;
    r->synced_ = true;
    if (deep) Below(r, Frame{size, r->pivot_}, resized);
  }

  // Passes an empty frame below a plain object, which matches ParentFrame, so a rectangle gets the
  // same result whether the walk starts at it or above it.
  static void Below(Transform* t, const Frame& f, Resized& resized) {
    for (Transform* c : t->children()) {
      if (auto* rc = dynamic_cast<RectTransform*>(c))
        Node(rc, f, true, resized);
      else
        Below(c, Frame{}, resized);  // a plain object in between has no rectangle
    }
  }

  // Graphics and layout components hear that their rectangle changed size.
  static void Notify(const Resized& resized) {
    for (auto& ref : resized) {
      RectTransform* r = ref.get();
      if (!r) continue;
      // Callbacks may change the component list or destroy objects, so the loop runs over a copy
      // made of Refs. A Ref that has become null fails both casts and is skipped.
      std::vector<Ref<Component>> comps;
      for (auto& c : r->gameObject()->components()) comps.push_back(c.get());
      for (auto& cr : comps) {
        Component* c = cr.get();
        // During a rebuild controllers are not queued again, since the resizes are then the
        // rebuild's own work. Graphics are told in either case.
        if (auto* g = dynamic_cast<Graphic*>(c))
          g->OnRectDimensionsChanged();
        else if (auto* l = dynamic_cast<LayoutController*>(c);
                 l && l->isActiveAndEnabled() && !ui_detail::Rebuilding())
          LayoutRebuilder::MarkLayoutForRebuild(r);
      }
    }
  }

  // From the highest ancestor never laid out (the root of a copy or of a loaded layout).
  static void New(RectTransform* r) {
    if (!r) return;
    RectTransform* top = r->synced_ ? nullptr : r;
    // Climbs to the end instead of stopping at the first synced ancestor, because an unsynced one
    // may still sit above it.
    for (RectTransform* p = r->parentRect(); p; p = p->parentRect())
      if (!p->synced_) top = p;
    if (top) From(top, true);
  }

  static void From(RectTransform* r, bool deep) {
    Resized resized;
    Node(r, r->isCanvasRoot() ? Frame{} : ParentFrame(r), deep, resized);
    Notify(resized);
  }
};

namespace ui_detail {
void SyncTree(RectTransform* root) {
  if (root) RectSync::From(root, true);
}

void SyncNew(RectTransform* r) { RectSync::New(r); }

void SyncAllCanvasTrees() {
  RectSync::Resized resized;
  std::vector<Ref<Canvas>> canvases(Canvases().items().begin(), Canvases().items().end());
  for (auto& c : canvases)
    if (c) {
      auto* rt = dynamic_cast<RectTransform*>(c->transform());
      // A canvas directly under a rectangle is skipped here, as its size comes from its parent and
      // not from the screen.
      if (rt && rt->isCanvasRoot()) RectSync::Node(rt, {}, true, resized);
    }
  RectSync::Notify(resized);
}
}  // namespace ui_detail

RectTransform::RectTransform() { ui_detail::MarkStale(); }
RectTransform::~RectTransform() = default;

// Reading can run queued rebuilds, so this and other rectangles may change before the value is
// returned.
vec2 RectTransform::anchorMin() const {
  LayoutRebuilder::Flush();
  return anchorMin_;
}
vec2 RectTransform::anchorMax() const {
  LayoutRebuilder::Flush();
  return anchorMax_;
}
vec2 RectTransform::anchoredPosition() const {
  LayoutRebuilder::Flush();
  return anchoredPosition_;
}
vec2 RectTransform::sizeDelta() const {
  LayoutRebuilder::Flush();
  return sizeDelta_;
}
vec2 RectTransform::offsetMin() const {
  LayoutRebuilder::Flush();
  // The lower-left corner relative to the lower anchor: position 10, sizeDelta 100 and pivot 0.5
  // give -40.
  return anchoredPosition_ - sizeDelta_ * pivot_;
}
vec2 RectTransform::offsetMax() const {
  LayoutRebuilder::Flush();
  return anchoredPosition_ + sizeDelta_ * (vec2(1) - pivot_);
}

void RectTransform::SetAnchorMin(vec2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  RectSync::From(this, true);
}
void RectTransform::SetAnchorMax(vec2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  RectSync::From(this, true);
}
void RectTransform::SetPivot(vec2 v) {
  if (v == pivot_) return;
  // The other fields stay, so the rectangle shifts around its pivot: with equal anchors and width
  // 100, going from 0.5 to 0 changes its extent from -50..50 to 0..100.
  pivot_ = v;
  RectSync::From(this, true);
}
void RectTransform::SetAnchoredPosition(vec2 v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  RectSync::From(this, false);  // the size is the same, so nothing below moves
}
void RectTransform::SetSizeDelta(vec2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  RectSync::From(this, true);
}
void RectTransform::SetOffsetMin(vec2 v) {
  // Moves one corner and keeps offsetMax. With pivot 0.5, sizeDelta 100 and position 0, going from
  // -50 to -30 gives an offset of 20, sizeDelta 80 and position 10, so the far side stays at 50.
  vec2 offset = v - (anchoredPosition_ - sizeDelta_ * pivot_);
  if (offset == vec2(0)) return;
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (vec2(1) - pivot_);
  RectSync::From(this, true);
}
void RectTransform::SetOffsetMax(vec2 v) {
  // The mirror case: position takes the pivot's share of the offset, which keeps offsetMin in
  // place.
  vec2 offset = v - (anchoredPosition_ + sizeDelta_ * (vec2(1) - pivot_));
  if (offset == vec2(0)) return;
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  RectSync::From(this, true);
}

// Writes all four fields before a single sync, so no layout is made from a half-changed set.
void RectTransform::SetPlacement(vec2 amin, vec2 amax, vec2 ap, vec2 sd) {
  if (amin == anchorMin_ && amax == anchorMax_ && ap == anchoredPosition_ && sd == sizeDelta_)
    return;
  anchorMin_ = amin;
  anchorMax_ = amax;
  anchoredPosition_ = ap;
  sizeDelta_ = sd;
  RectSync::From(this, true);
}

Rect RectTransform::rect() const {
  LayoutRebuilder::Flush();
  vec2 size = RectSync::Size(this);
  return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::GetLocalCorners(vec3 corners[4]) const {
  Rect r = rect();
  // Corner order is lower-left, upper-left, upper-right, lower-right.
  corners[0] = vec3(r.xMin(), r.yMin(), 0);
  corners[1] = vec3(r.xMin(), r.yMax(), 0);
  corners[2] = vec3(r.xMax(), r.yMax(), 0);
  corners[3] = vec3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(vec3 corners[4]) const {
  GetLocalCorners(corners);
  // Fetched after GetLocalCorners, whose call to rect() flushes; a matrix taken earlier could
  // predate the layout.
  const glm::mat4& m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = vec3(m * vec4(corners[i], 1));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  vec2 parentSize = RectSync::ParentFrame(this).size;
  vec2 sd = sizeDelta_;
  // Solves the size formula for sizeDelta: size 300 in a parent 400 wide with an anchor span of
  // 0.5 needs 300 - 200 = 100.
  sd[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  vec2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
  amin[axis] = amax[axis] = anchor;
  sd[axis] = size;
  // The anchored position places the pivot, not the edge. Inset 10, size 100 and pivot 0.5 give 60
  // from the left edge and -60 from the right one. The other axis is left alone.
  ap[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  SetPlacement(amin, amax, ap, sd);
}

bool RectTransform::ScreenPointToLocalPoint(vec2 screen, vec2* local) const {
  LayoutRebuilder::Flush();
  // Screen-space UI is seen along +z: meet the rectangle's plane on that line.
  const glm::mat4& m = localToWorldMatrix();
  vec3 origin = vec3(m[3]);
  vec3 normal = glm::cross(vec3(m[0]), vec3(m[1]));
  // The normal is not normalized, so its length shrinks with the scale of both axes. On failure
  // local is left unwritten.
  if (std::abs(normal.z) < 1e-9f) return false;  // edge-on, or scaled to nothing
  float z =
      origin.z - (normal.x * (screen.x - origin.x) + normal.y * (screen.y - origin.y)) / normal.z;
  vec3 p = vec3(glm::inverse(m) * vec4(screen.x, screen.y, z, 1));
  if (local) *local = vec2(p);
  return true;
}

bool RectTransform::ContainsScreenPoint(vec2 screen) const {
  vec2 p;
  return ScreenPointToLocalPoint(screen, &p) && rect().Contains(p);
}

// Looks at the direct parent only; a plain object in between breaks the chain of rectangles.
RectTransform* RectTransform::parentRect() const { return dynamic_cast<RectTransform*>(parent()); }

bool RectTransform::isCanvasRoot() const {
  return gameObject() && GetComponent<Canvas>() != nullptr && !parentRect();
}

// Takes the canvas of the topmost rectangle and passes over nested ones; null when that rectangle
// has none.
Canvas* RectTransform::rootCanvas() const {
  const RectTransform* r = this;
  while (RectTransform* p = r->parentRect()) r = p;
  return r->gameObject() ? r->GetComponent<Canvas>() : nullptr;
}

void RectTransform::OnTransformChanged() {
  if (syncing_ || !gameObject()) return;
  // Before the first layout the fields win over the local position, as there is no written
  // position to compare with. A root canvas is left out because DriveRoot places it from the
  // screen.
  if (synced_ && !isCanvasRoot()) {
    vec2 now(localPosition());
    // Moved by hand (or kept in place by a re-parenting): that is the new anchored position.
    if (now != writtenLocal_)
      anchoredPosition_ = now - RectSync::Reference(this, RectSync::ParentFrame(this));
  }
  RectSync::From(this, true);  // the parent may have changed as well
}

void RectTransform::DescribeFields(TypeBuilder<RectTransform>& b) {
  b.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}
static const bool registered_RectTransform =
    RegisterComponent<RectTransform>("RectTransform", &RectTransform::DescribeFields);

GameObject* CreateUIObject(const std::string& name, Transform* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->layer = kUILayer;
  // Lays the new rectangle out at once, so that a later move of its transform is taken over as an
  // anchored position.
  RectSync::From(g->UseTransform<RectTransform>(), true);
  return g;
}

}  // namespace engine
