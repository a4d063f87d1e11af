/*
 * Keeps UI rectangles sized and placed by their layout controllers. Changes are queued as layout
 * roots, and Flush works the queue off in rounds until nothing new is marked or the round limit is
 * reached. A rebuild does the horizontal axis completely before the vertical one; on each axis
 * sizes are gathered from the children up, then rectangles are set from the parents down. Row and
 * column groups ask their children through LayoutUtility, keep the totals per axis and use them
 * when they place the children. The queue and the rebuild counter are shared state: while the
 * counter is above zero, new marks are dropped, because the pass under way is what moves the
 * rectangles.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

struct LayoutState {
  // Held as references that turn null, so a rectangle destroyed while it waits is skipped.
  std::vector<Ref<RectTransform>> pending;
  // Starts true so that the first Flush syncs the canvas trees.
  bool stale = true;
  bool flushing = false;
  // A counter and not a flag, because ForceRebuildLayoutImmediate can be called from inside a
  // pass, and the inner one must not end the outer one's protection.
  int rebuilding = 0;
};
LayoutState& State() {
  static LayoutState s;
  return s;
}

// A component that is not a Behaviour has no enabled state and counts as off.
bool IsOn(const Component* c) {
  auto* b = dynamic_cast<const Behaviour*>(c);
  return b && b->isActiveAndEnabled();
}

// Looks for groups and not for controllers in general: a group depends on its children's sizes, so
// a change below it has to reach it.
bool HasEnabledGroup(const RectTransform* r) {
  for (auto& c : r->gameObject()->components())
    if (dynamic_cast<LayoutGroup*>(c.get()) && IsOn(c.get())) return true;
  return false;
}

// Keeps the order of the components, which is the order ControlTree calls them in within a pass.
std::vector<LayoutController*> EnabledControllers(const RectTransform* r) {
  std::vector<LayoutController*> out;
  for (auto& c : r->gameObject()->components())
    if (auto* l = dynamic_cast<LayoutController*>(c.get()); l && l->isActiveAndEnabled())
      out.push_back(l);
  return out;
}

std::vector<ILayoutElement*> EnabledElements(const RectTransform* r) {
  std::vector<ILayoutElement*> out;
  for (auto& c : r->gameObject()->components())
    if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && IsOn(c.get())) out.push_back(e);
  return out;
}

std::vector<RectTransform*> RectChildren(const RectTransform* r) {
  std::vector<RectTransform*> out;
  for (Transform* c : r->children())
    if (auto* rc = dynamic_cast<RectTransform*>(c)) out.push_back(rc);
  return out;
}

// Sizes are asked children first.
void CalcTree(RectTransform* rect, int axis) {
  auto elements = EnabledElements(rect);
  // A rectangle without size elements or a group reports nothing upwards, so what lies below it
  // cannot affect the sizes asked above it.
  if (elements.empty() && !rect->GetComponent<LayoutGroup>()) return;
  for (RectTransform* c : RectChildren(rect)) CalcTree(c, axis);
  // Runs after the children, so a group that adds up nested groups finds their new totals.
  for (ILayoutElement* e : elements) {
    if (axis == 0)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  }
}

// Rectangles are set parents first; a rectangle without controllers ends the walk (what lies
// below it is a layout root of its own).
void ControlTree(RectTransform* rect, int axis) {
  auto controllers = EnabledControllers(rect);
  if (controllers.empty()) return;
  // Pass 0 runs the controllers that set their own rectangle, pass 1 the others. A group on the
  // same object as a fitter thus spreads its children over the fitted size, whichever component
  // comes first.
  for (int pass = 0; pass < 2; ++pass)
    for (LayoutController* c : controllers)
      if (c->controlsOwnRect() == (pass == 0)) {
        if (axis == 0)
          c->SetLayoutHorizontal();
        else
          c->SetLayoutVertical();
      }
  for (RectTransform* c : RectChildren(rect)) ControlTree(c, axis);
}

void Rebuild(RectTransform* root) {
  // Heights may depend on widths: a wrapping text needs its final width before it can say how high
  // it is, and a flexible grid before it can count its rows.
  for (int axis = 0; axis < 2; ++axis) {
    CalcTree(root, axis);
    ControlTree(root, axis);
  }
}

int Depth(const Transform* t) {
  int d = 0;
  for (; t->parent(); t = t->parent()) ++d;
  return d;
}

void RunPending() {
  LayoutState& s = State();
  // The list is taken out first, so the queue is already empty while the rebuilds run; clear makes
  // that certain after the move.
  auto list = std::move(s.pending);
  s.pending.clear();
  // Outer roots go first, since they may set the size that an inner root then divides. Equal
  // depths keep the order in which they were marked. Dead references sort as depth 0 and are
  // passed over below.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    int da = a ? Depth(a.get()) : 0, db = b ? Depth(b.get()) : 0;
    return da < db;
  });
  ++s.rebuilding;
  for (auto& r : list)
    if (RectTransform* rt = r.get()) Rebuild(rt);
  --s.rebuilding;
}

// The highest priority with an answer of 0 or more wins, and within one priority the largest
// value. At priority 0, answers of 50 and 80 give 80; a priority 1 element answering 30 makes it
// 30, but one answering -1 leaves the 80. If nobody answers, the fallback is returned.
template <class Get>
float LayoutProperty(RectTransform* rect, Get get, float fallback) {
  if (!rect) return 0;
  float value = fallback;
  int best = INT_MIN;
  for (ILayoutElement* e : EnabledElements(rect)) {
    int priority = e->layoutPriority();
    if (priority < best) continue;
    float v = get(e);
    if (v < 0) continue;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  }
  return value;
}

}  // namespace

namespace ui_detail {
Registry<LayoutController>& Controllers() {
  static Registry<LayoutController> r;
  return r;
}
void MarkStale() { State().stale = true; }
// Reads and clears in one step. Flush takes the mark before it syncs, so a mark set during the
// sync is still there for the next round.
bool TakeStale() {
  bool was = State().stale;
  State().stale = false;
  return was;
}
bool Rebuilding() { return State().rebuilding > 0; }
}  // namespace ui_detail

// Empties the queue and the controller list together and sets stale again, so the next Flush
// begins with a full sync.
ENGINE_STATIC_RESET(ui_layout, {
  State() = LayoutState{};
  ui_detail::Controllers().Clear();
});

void LoadField(const nlohmann::json& j, RectOffset& out, LoadContext& ctx) {
  auto num = [&](const nlohmann::json& v) {
    // A number written as 2.0 is not an integer to the JSON library, so it fails here just as 2.5
    // does.
    if (!v.is_number_integer()) ctx.Fail("expected whole numbers for the padding");
    return v.get<int>();
  };
  if (j.is_array() && j.size() == 4) {
    out = {num(j[0]), num(j[1]), num(j[2]), num(j[3])};
    return;
  }
  if (!j.is_object()) ctx.Fail("expected [left, right, top, bottom] or {\"left\": ...}");
  // Sides that are not named keep what out already holds: {"left": 5} changes the left padding
  // alone.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "left")
      out.left = num(*it);
    else if (it.key() == "right")
      out.right = num(*it);
    else if (it.key() == "top")
      out.top = num(*it);
    else if (it.key() == "bottom")
      out.bottom = num(*it);
    else
      ctx.Fail("unknown padding side \"" + it.key() + "\" (left, right, top, bottom)");
  }
}

// --- LayoutUtility ---------------------------------------------------------------------------

float LayoutUtility::GetMinSize(RectTransform* rect, int axis) {
  return LayoutProperty(
      rect, [axis](ILayoutElement* e) { return axis == 0 ? e->minWidth() : e->minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis) {
  float pref = LayoutProperty(
      rect,
      [axis](ILayoutElement* e) { return axis == 0 ? e->preferredWidth() : e->preferredHeight(); },
      0);
  // The preferred size never falls below the minimum: a minimum of 60 with a preferred 40 gives
  // 60. Groups rely on this when they interpolate between the two.
  return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis) {
  return LayoutProperty(
      rect,
      [axis](ILayoutElement* e) { return axis == 0 ? e->flexibleWidth() : e->flexibleHeight(); },
      0);
}

// --- LayoutRebuilder -------------------------------------------------------------------------

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect || !rect->gameObject() || ui_detail::Rebuilding()) return;
  RectTransform* root = rect;
  // Climbs while the parent has an enabled group, because a new size here changes what that group
  // needs. For a label in a row inside a column the root is the column; a plain panel above it
  // ends the climb.
  for (RectTransform* p = rect->parentRect(); p && HasEnabledGroup(p); p = p->parentRect())
    root = p;
  // With no group above and no controller here, a rebuild would have nothing to set.
  if (root == rect && EnabledControllers(rect).empty()) return;
  auto& pending = State().pending;
  // Ten changed labels in one list share a root and cost one rebuild.
  for (auto& r : pending)
    if (r.get() == root) return;
  pending.push_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  // Settles waiting work first, so the rebuild starts from current canvas and parent sizes. Inside
  // a running pass Flush returns at once and only the given rectangle is rebuilt. This does not
  // climb to a group above it.
  Flush();
  ++State().rebuilding;
  Rebuild(rect);
  --State().rebuilding;
}

void LayoutRebuilder::Flush() {
  LayoutState& s = State();
  // Code called during a flush or a rebuild may end up here again; returning keeps the passes from
  // nesting.
  if (s.flushing || s.rebuilding > 0) return;
  s.flushing = true;
  // Each round may dirty more (a fitter's new size changes a parent's); a few settle anything
  // the game builds.
  for (int round = 0; round < 8; ++round) {
    bool canvases = ui_detail::RefreshCanvases();
    // Taken into a variable and not inside the condition below: there, a true first operand would
    // skip the call and leave the mark set for another round.
    bool stale = ui_detail::TakeStale();
    if (canvases || stale) ui_detail::SyncAllCanvasTrees();
    ui_detail::ApplySafeAreas();
    // Controller options change without a setter call, so each round polls for them. This comes
    // after the canvas and safe-area steps because a key may include the parent's size.
    std::vector<LayoutController*> controllers = ui_detail::Controllers().items();
    for (LayoutController* c : controllers)
      if (c->isActiveAndEnabled() && c->NoticeChanges()) MarkLayoutForRebuild(c->rectTransform());
    // No marks means the layout has settled. The limit on rounds bounds the work when two
    // controllers keep changing each other's size.
    if (s.pending.empty()) break;
    RunPending();
  }
  s.flushing = false;
}

// --- LayoutController ------------------------------------------------------------------------

LayoutController::~LayoutController() { ui_detail::Controllers().Remove(this); }

void LayoutController::OnEnable() {
  ui_detail::SyncNew(rectTransform());
  ui_detail::Controllers().Add(this);
  // Makes the next NoticeChanges record the settings without comparing them to those from before
  // the disable; SetDirty asks for the rebuild already.
  looked_ = false;
  SetDirty();
}

void LayoutController::OnDisable() {
  ui_detail::Controllers().Remove(this);
  // Marks directly, since SetDirty ignores a controller that is not active.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

RectTransform* LayoutController::rectTransform() const {
  return gameObject()->UseTransform<RectTransform>();
}

void LayoutController::SetDirty() {
  if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

bool LayoutController::NoticeChanges() {
  std::vector<double> key;
  AppendSettings(key);
  // Whole vectors are compared, so a key that grew or shrank counts as changed too. The new key is
  // stored either way, so one change is reported once.
  bool changed = looked_ && key != seen_;
  seen_ = std::move(key);
  looked_ = true;
  return changed;
}

// --- AspectRatioFitter -----------------------------------------------------------------------

void AspectRatioFitter::AppendSettings(std::vector<double>& key) const {
  key.push_back(double(aspectMode));
  key.push_back(aspectRatio);
  // The two parent modes depend on the parent's size, and a parent that resizes does not mark its
  // children, so the size goes into the key. Gaining or losing a parent changes the key's length.
  if (RectTransform* p = rectTransform()->parentRect()) {
    Rect r = p->rect();
    key.push_back(r.width);
    key.push_back(r.height);
  }
}

void AspectRatioFitter::UpdateRect() {
  if (!isActiveAndEnabled()) return;
  RectTransform* rt = rectTransform();
  // Keeps the ratio above zero, so the divisions below stay finite.
  float ratio = std::clamp(aspectRatio, 0.001f, 1000.0f);
  Rect r = rt->rect();
  switch (aspectMode) {
    case AspectMode::None:
      break;
    // A height of 100 with a ratio of 1.5 gives a width of 150; the next mode goes the other way,
    // from 150 back to 100.
    case AspectMode::HeightControlsWidth:
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.height * ratio);
      break;
    case AspectMode::WidthControlsHeight:
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.width / ratio);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      RectTransform* p = rt->parentRect();
      vec2 parent = p ? vec2(p->rect().width, p->rect().height) : vec2(0);
      // In a 400 by 200 parent with ratio 1, fitting sets x to 200 - 400 = -200 and gives 200 by
      // 200; enveloping sets y to 400 - 200 = 200 and gives 400 by 400.
      vec2 sd(0);
      // Fitting: the side that would overflow is the one cut down; enveloping: the other.
      if ((parent.y * ratio < parent.x) != (aspectMode == AspectMode::FitInParent))
        sd.y = parent.x / ratio - parent.y;
      else
        sd.x = parent.y * ratio - parent.x;
      // Anchors on the parent's corners make sd the difference from the parent's size.
      rt->SetPlacement(vec2(0), vec2(1), vec2(0), sd);
      break;
    }
  }
}

// --- ContentSizeFitter -----------------------------------------------------------------------

void ContentSizeFitter::AppendSettings(std::vector<double>& key) const {
  // The content's size is not part of the key: text and images mark the layout themselves when it
  // changes.
  key.push_back(double(horizontalFit));
  key.push_back(double(verticalFit));
}

void ContentSizeFitter::Fit(int axis) {
  FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (fit == FitMode::Unconstrained) return;
  RectTransform* rt = rectTransform();
  // Asks the elements on its own object, such as a text or a group, whose inputs CalcTree computed
  // just before on this axis.
  float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                       : LayoutUtility::GetPreferredSize(rt, axis);
  // The cast needs Axis to number horizontal as 0 and vertical as 1, as axis does here.
  rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

// --- LayoutGroup -----------------------------------------------------------------------------

void LayoutGroup::AppendSettings(std::vector<double>& key) const {
  key.insert(key.end(), {double(padding.left), double(padding.right), double(padding.top),
                         double(padding.bottom), double(childAlignment)});
  // The ids go in by child order, so adding, removing, reordering, activating or deactivating a
  // child makes the key differ.
  std::vector<RectTransform*> kids;
  ActiveChildren(kids);
  for (RectTransform* k : kids) key.push_back(k->GetInstanceID());
}

// Inactive children are left out and so take neither space nor a gap.
void LayoutGroup::ActiveChildren(std::vector<RectTransform*>& out) const {
  out.clear();
  for (RectTransform* c : RectChildren(rectTransform()))
    if (c->gameObject()->activeInHierarchy()) out.push_back(c);
}

void LayoutGroup::CalculateLayoutInputHorizontal() { ActiveChildren(rectChildren_); }

// The game may call a group's passes on their own: never work from a list a destroy emptied.
void LayoutGroup::RefreshChildren() { ActiveChildren(rectChildren_); }

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // Relies on the anchors being numbered row by row from the upper left: value 5 gives 5 % 3 = 2,
  // so 1 across, and 5 / 3 = 1, so 0.5 down.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required =
      requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  Rect r = rectTransform()->rect();
  float available = axis == 0 ? r.width : r.height;
  // In a width of 300 with padding 10 and 20, content of 150 leaves 120; centred, it starts at 10
  // + 60 = 70. Content that is too large makes this negative, and centred content then sticks out
  // on both sides.
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// The totals are read back by SetChildrenAlongAxis, so the calculation for an axis has to run
// before the children are set on it.
void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, child->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (!child) return;
  // Starts from the child's present values, so the numbers of the other axis stay as they are.
  vec2 sd = child->sizeDelta(), ap = child->anchoredPosition(), pivot = child->pivot();
  sd[axis] = size;
  // pos runs from the parent's left or top edge, while y grows upwards from the top anchor, hence
  // the minus signs. With pos 10, size 100 and pivot 0.5 this gives 60 across or -60 down.
  ap[axis] = axis == 0 ? pos + size * pivot[axis] : -pos - size * (1 - pivot[axis]);
  child->SetPlacement(vec2(0, 1), vec2(0, 1), ap, sd);
}

// --- HorizontalOrVerticalLayoutGroup --------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::AppendSettings(std::vector<double>& key) const {
  LayoutGroup::AppendSettings(key);
  key.insert(key.end(), {spacing, double(childForceExpandWidth), double(childForceExpandHeight),
                         double(childControlWidth), double(childControlHeight)});
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis,
                                                    bool controlSize, bool forceExpand, float* min,
                                                    float* preferred, float* flexible) const {
  // A child whose size is not controlled offers its own size as both minimum and preferred, so its
  // cell is not squeezed below it.
  if (!controlSize) {
    *min = child->sizeDelta()[axis];
    *preferred = *min;
    *flexible = 0;
  } else {
    *min = LayoutUtility::GetMinSize(child, axis);
    *preferred = LayoutUtility::GetPreferredSize(child, axis);
    *flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives a child at least one share of the spare room; one that asks for 3 keeps
  // its 3. An uncontrolled child gets a larger cell but keeps its size.
  if (forceExpand) *flexible = std::max(*flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  RefreshChildren();
  float combinedPadding = float(axis == 0 ? padding.horizontal() : padding.vertical());
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True across the group's direction: the vertical axis of a row and the horizontal axis of a
  // column.
  bool alongOtherAxis = isVertical != (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, &min, &preferred, &flexible);
    // Across, the largest child counts; along, they add up. A row with minimum widths 50 and 70,
    // spacing 10 and padding 20 needs 150; with heights 30 and 40 and the same padding it needs
    // 60.
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop adds one gap per child, one more than lies between them. An empty group has added
  // none.
  if (!alongOtherAxis && !rectChildren_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RefreshChildren();
  Rect r = rectTransform()->rect();
  float size = axis == 0 ? r.width : r.height;
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical != (axis == 1);
  float combinedPadding = float(axis == 0 ? padding.horizontal() : padding.vertical());
  if (alongOtherAxis) {
    float innerSize = size - combinedPadding;
    for (RectTransform* child : rectChildren_) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, &min, &preferred, &flexible);
      // A rigid child stops at its preferred size, a flexible one fills the inner space. With 180
      // free, a minimum of 40 and a preferred 100, the first gets 100 and the second 180.
      float required = std::clamp(innerSize, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its size and is aligned inside its cell: 100 centred in 180 is moved by
        // 40.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = float(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0;
  // Spare room moves the whole block by the alignment if nobody is flexible; otherwise it is
  // divided by shares. A size of 400 against a preferred 300 with 2 shares gives 50 per share.
  float surplus = size - totalPreferred_[axis];
  if (surplus > 0) {
    if (totalFlexible_[axis] == 0)
      pos = GetStartOffset(axis, totalPreferred_[axis] - combinedPadding);
    else if (totalFlexible_[axis] > 0)
      itemFlexibleMultiplier = surplus / totalFlexible_[axis];
  }
  // Says how far the children get from minimum to preferred: totals of 100 and 200 in a size of
  // 150 give 0.5, so a child with 20 and 60 becomes 40. Below the minimum it stays 0 and the
  // children overflow. Equal totals skip the division.
  float minMaxLerp = 0;
  if (totalMin_[axis] != totalPreferred_[axis])
    minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]),
                            0.0f, 1.0f);
  for (RectTransform* child : rectChildren_) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, &min, &preferred, &flexible);
    // Flexible growth starts only once the preferred sizes are met, since the multiplier is 0
    // without a surplus.
    float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    // Moves on by the cell and not by the child's own size, so uncontrolled children stay in their
    // cells.
    pos += childSize + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  // For a row the horizontal axis is the main one, so widths add up; the column below passes true
  // and takes its widest child.
  CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

// --- GridLayoutGroup -------------------------------------------------------------------------

void GridLayoutGroup::AppendSettings(std::vector<double>& key) const {
  LayoutGroup::AppendSettings(key);
  key.insert(key.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, double(startCorner),
                         double(startAxis), double(constraint), double(constraintCount)});
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(rectChildren_.size());
  int count = std::max(constraintCount, 1);
  int minColumns, preferredColumns;
  if (constraint == GridConstraint::FixedColumnCount) {
    minColumns = preferredColumns = count;
  } else if (constraint == GridConstraint::FixedRowCount) {
    // The small subtraction keeps an exact quotient from rounding up: 6 children in 3 rows need 2
    // columns, 7 need 3.
    minColumns = preferredColumns = static_cast<int>(std::ceil(n / float(count) - 0.001f));
  } else {
    // A flexible grid can shrink to one column and prefers a near square: 10 children ask for 4
    // columns.
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(float(n))));
  }
  float pad = float(padding.horizontal());
  // Columns have one gap fewer than their number: three of 100 with gaps of 10 take 320 plus
  // padding. The -1 marks flexible size as not given.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
                        pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  RefreshChildren();
  int n = static_cast<int>(rectChildren_.size());
  int count = std::max(constraintCount, 1);
  int minRows;
  if (constraint == GridConstraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(n / float(count) - 0.001f));
  } else if (constraint == GridConstraint::FixedRowCount) {
    minRows = count;
  } else {
    // This width is already final, because the horizontal pass has run by the time heights are
    // asked.
    float width = rectTransform()->rect().width;
    // One gap is added to the space because the last cell has none after it: 320 with cells of 100
    // and gaps of 10 is 330 / 110 = 3.
    int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(n / float(cellCountX)));
  }
  float minSpace = float(padding.vertical()) + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  RefreshChildren();
  int n = static_cast<int>(rectChildren_.size());
  if (axis == 0) {
    // Sizes first; positions come with the vertical pass, when both sides are known.
    for (RectTransform* child : rectChildren_)
      child->SetPlacement(vec2(0, 1), vec2(0, 1), child->anchoredPosition(), cellSize);
    return;
  }
  Rect r = rectTransform()->rect();
  int count = std::max(constraintCount, 1);
  int cellCountX = 1, cellCountY = 1;
  auto fit = [](float space, float cell, float gap) {
    // Cells that take no room fit without limit; the clamps below bring the count down to the
    // number of children.
    if (cell + gap <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == GridConstraint::FixedColumnCount) {
    cellCountX = count;
    // Whole-number rounding up: 7 children in 3 columns make 2 + 1 = 3 rows. Up to one full row
    // the count stays 1.
    if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
  } else if (constraint == GridConstraint::FixedRowCount) {
    cellCountY = count;
    if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
  } else {
    cellCountX = fit(r.width - padding.horizontal(), cellSize.x, spacing.x);
    cellCountY = fit(r.height - padding.vertical(), cellSize.y, spacing.y);
  }
  // The corner's number holds two choices: its remainder by 2 mirrors the columns, its half
  // mirrors the rows.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis == GridAxis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Counts the columns in use, so two children in a grid with room for five are aligned as a
    // block of two.
    actualX = std::clamp(cellCountX, 1, std::max(n, 1));
    actualY = std::clamp(cellCountY, 1,
                         std::max(1, static_cast<int>(std::ceil(n / float(cellsPerMainAxis)))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, std::max(n, 1));
    actualX = std::clamp(cellCountX, 1,
                         std::max(1, static_cast<int>(std::ceil(n / float(cellsPerMainAxis)))));
  }
  // Leaves the padding out, since GetStartOffset adds it.
  vec2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                actualY * cellSize.y + (actualY - 1) * spacing.y);
  vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int x, y;
    // With 3 cells per line, child 5 lands in column 2, row 1 when rows fill first, and in column
    // 1, row 2 when columns do.
    if (startAxis == GridAxis::Horizontal) {
      x = i % cellsPerMainAxis;
      y = i / cellsPerMainAxis;
    } else {
      x = i / cellsPerMainAxis;
      y = i % cellsPerMainAxis;
    }
    // Mirrors within the cells in use: of three columns, 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    // Both offsets run from the upper left; SetChildAlongAxis turns the vertical one into a
    // downward position.
    SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

ENGINE_COMPONENT(AspectRatioFitter, aspectMode, aspectRatio);
ENGINE_COMPONENT(ContentSizeFitter, horizontalFit, verticalFit);
// The padding is a RectOffset, which LoadField above reads as an array of four or as named sides.
ENGINE_COMPONENT(HorizontalLayoutGroup, padding, childAlignment, spacing, childForceExpandWidth,
                 childForceExpandHeight, childControlWidth, childControlHeight);
ENGINE_COMPONENT(VerticalLayoutGroup, padding, childAlignment, spacing, childForceExpandWidth,
                 childForceExpandHeight, childControlWidth, childControlHeight);
ENGINE_COMPONENT(GridLayoutGroup, padding, childAlignment, cellSize, spacing, startCorner,
                 startAxis, constraint, constraintCount);

}  // namespace engine
