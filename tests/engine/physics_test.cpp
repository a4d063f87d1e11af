// Box colliders and ray casts: the nearest hit, boxes under rotation and (negative) scale, the
// origin-inside rule, the flags that hide a box, and the registry that follows object lifetime.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {

// Describes a box, by default a unit cube at the origin that is active, enabled and solid, so a
// test names just what differs. MakeBox turns the description into a parent and a child carrying
// the collider, and the tests then cast rays at the result. Expected answers come from three
// sources: a table worked out by hand, geometric properties that must hold for random boxes, and a
// plain search over every registered collider. The remaining tests change, destroy or copy a box
// between casts to see that the answers follow.
struct BoxSpec {
  const char* name;
  vec3 pos{0};  // local, under a parent at the origin
  vec3 euler{0};
  vec3 scale{1};
  vec3 center{0};
  vec3 size{1};
  bool active = true;
  bool enabled = true;
  bool trigger = false;
  vec3 parentEuler{0};
  vec3 parentScale{1};
  bool parentActive = true;
};

// Builds two objects, so that a case can rotate, scale or deactivate an ancestor separately from
// the box. The parent stays at the origin, and the returned collider reaches it through its
// transform. Destroying the child alone leaves the parent behind.
BoxCollider* MakeBox(const BoxSpec& s) {
  auto* parent = GameObject::Create(std::string(s.name) + "-parent");
  parent->transform()->SetLocalEulerAngles(s.parentEuler);
  parent->transform()->SetLocalScale(s.parentScale);
  auto* g = GameObject::Create(s.name, parent->transform());
  g->transform()->SetLocalPosition(s.pos);
  g->transform()->SetLocalEulerAngles(s.euler);
  g->transform()->SetLocalScale(s.scale);
  auto* box = g->AddComponent<BoxCollider>();
  box->center = s.center;
  box->size = s.size;
  box->enabled = s.enabled;
  box->isTrigger = s.trigger;
  // Activation is set last: the collider is added and configured on an active object and hidden
  // afterwards, as would happen in play.
  g->SetActive(s.active);
  parent->SetActive(s.parentActive);
  return box;
}

// One ray and the answer it should get. By default the ray starts at z = -5 and runs along +z, so
// it meets the unit cube's front face at z = -0.5, after 4.5 units, with the normal pointing back
// along -z.
struct RayCase {
  const char* what;
  std::vector<BoxSpec> boxes;
  vec3 origin{0, 0, -5};
  vec3 dir{0, 0, 1};
  float maxDistance = Physics::kInfinity;
  // When this is empty, distance and normal are not looked at.
  const char* expect = "";  // empty: no hit
  float distance = 0;
  vec3 normal{0, 0, -1};
};

// For the oblique ray at the end of the table, which runs equally along x and z. It comes level
// with the box in z after 4 units on each axis and in x after 4.5, and it is inside once both
// hold. So it enters through the x face, after 4.5 times the root of two, about 6.36.
const float kRoot2 = std::sqrt(2.0f);

// Distances are to the face met, not to the centre: a unit cube at z = 2 has its face at 1.5,
// which is 6.5 from z = -5. Scale acts on center as well as size: center 0.5 under scale -2 lands
// at x = -1, and depth 3 puts the face at z = -1.5, 3.5 away. For the rotated parent, local x = 1
// doubled and turned by 90 degrees becomes y = 2; the doubled cube then spans y from 1 to 3, so a
// ray at y = 2.9 just meets it.
const std::vector<RayCase> kCases = {
    {.what = "nearest of several, whatever their creation order",
     .boxes = {{.name = "far", .pos = {0, 0, 5}},
               {.name = "near", .pos = {0, 0, 2}},
               {.name = "farther", .pos = {0, 0, 8}}},
     .expect = "near",
     .distance = 6.5f},
    {.what = "origin inside a box: that box is skipped",
     .boxes = {{.name = "around", .size = {2, 2, 2}}, {.name = "next", .pos = {0, 0, 3}}},
     .origin = {0, 0, 0},
     .expect = "next",
     .distance = 2.5f},
    {.what = "origin on a face counts as inside",
     .boxes = {{.name = "touching"}, {.name = "next", .pos = {0, 0, 3}}},
     .origin = {0, 0, -0.5f},
     .expect = "next",
     .distance = 3.0f},
    {.what = "box behind the origin",
     .boxes = {{.name = "behind", .pos = {0, 0, -8}}},
     .expect = ""},
    {.what = "ray along -z meets the box behind",
     .boxes = {{.name = "behind", .pos = {0, 0, -8}}, {.name = "ahead", .pos = {0, 0, 2}}},
     .dir = {0, 0, -1},
     .expect = "behind",
     .distance = 2.5f,
     .normal = {0, 0, 1}},
    {.what = "rotated about z: along its long diagonal",
     .boxes = {{.name = "bar", .euler = {0, 0, 45}, .size = {3, 0.2f, 1}}},
     .origin = {0.7f, 0.7f, -5},
     .expect = "bar",
     .distance = 4.5f},
    {.what = "rotated about z: across its long diagonal",
     .boxes = {{.name = "bar", .euler = {0, 0, 45}, .size = {3, 0.2f, 1}}},
     .origin = {0.7f, -0.7f, -5},
     .expect = ""},
    {.what = "rotated about y: its long side lies along the ray",
     .boxes = {{.name = "bar", .euler = {0, 90, 0}, .size = {4, 1, 1}}},
     .expect = "bar",
     .distance = 3.0f},
    {.what = "uniform scale",
     .boxes = {{.name = "big", .scale = {2, 2, 2}}},
     .expect = "big",
     .distance = 4.0f},
    {.what = "non-uniform scale: inside its width",
     .boxes = {{.name = "wide", .scale = {4, 1, 1}}},
     .origin = {1.5f, 0, -5},
     .expect = "wide",
     .distance = 4.5f},
    {.what = "non-uniform scale: outside its width",
     .boxes = {{.name = "wide", .scale = {4, 1, 1}}},
     .origin = {2.5f, 0, -5},
     .expect = ""},
    {.what = "negative scale mirrors the center",
     .boxes = {{.name = "mirrored", .scale = {-2, 1, -3}, .center = {0.5f, 0, 0}}},
     .origin = {-1, 0, -5},
     .expect = "mirrored",
     .distance = 3.5f},
    {.what = "negative scale: the unmirrored side is empty",
     .boxes = {{.name = "mirrored", .scale = {-2, 1, -3}, .center = {0.5f, 0, 0}}},
     .origin = {1, 0, -5},
     .expect = ""},
    {.what = "negative scale on the ray's axis: the normal still faces the ray",
     .boxes = {{.name = "flipped", .scale = {1, 1, -2}}},
     .dir = {0, 0, 1},
     .expect = "flipped",
     .distance = 4.0f},
    {.what = "rotated and scaled parent moves the child",
     .boxes =
         {{.name = "child", .pos = {1, 0, 0}, .parentEuler = {0, 0, 90}, .parentScale = {2, 2, 2}}},
     .origin = {0, 2.9f, -5},
     .expect = "child",
     .distance = 4.0f},
    {.what = "rotated and scaled parent: not where the unrotated child would be",
     .boxes =
         {{.name = "child", .pos = {1, 0, 0}, .parentEuler = {0, 0, 90}, .parentScale = {2, 2, 2}}},
     .origin = {2, 0, -5},
     .expect = ""},
    {.what = "inactive object", .boxes = {{.name = "off", .active = false}}, .expect = ""},
    {.what = "inactive parent", .boxes = {{.name = "off", .parentActive = false}}, .expect = ""},
    {.what = "disabled collider lets the ray through",
     .boxes = {{.name = "near", .pos = {0, 0, 2}, .enabled = false},
               {.name = "far", .pos = {0, 0, 5}}},
     .expect = "far",
     .distance = 9.5f},
    {.what = "trigger is hit",
     .boxes = {{.name = "trigger", .pos = {0, 0, 2}, .trigger = true},
               {.name = "solid", .pos = {0, 0, 5}}},
     .expect = "trigger",
     .distance = 6.5f},
    {.what = "maximum distance short of the box",
     .boxes = {{.name = "box", .pos = {0, 0, 2}}},
     .maxDistance = 6.4f,
     .expect = ""},
    {.what = "maximum distance exactly at the box",
     .boxes = {{.name = "box", .pos = {0, 0, 2}}},
     .maxDistance = 6.5f,
     .expect = "box",
     .distance = 6.5f},
    {.what = "maximum distance: a nearer box within, a farther beyond",
     .boxes = {{.name = "far", .pos = {0, 0, 8}}, {.name = "near", .pos = {0, 0, 2}}},
     .maxDistance = 10,
     .expect = "near",
     .distance = 6.5f},
    {.what = "negative maximum distance",
     .boxes = {{.name = "box", .pos = {0, 0, 2}}},
     .maxDistance = -1,
     .expect = ""},
    {.what = "flat box (zero depth)",
     .boxes = {{.name = "flat", .size = {1, 1, 0}}},
     .expect = "flat",
     .distance = 5.0f},
    {.what = "zero scale on the ray's axis",
     .boxes = {{.name = "squashed", .scale = {1, 1, 0}}},
     .expect = "squashed",
     .distance = 5.0f},
    {.what = "zero scale on the ray's axis, mirrored on another: the normal faces the ray",
     .boxes = {{.name = "squashed", .scale = {-1, 1, 0}}},
     .expect = "squashed",
     .distance = 5.0f},
    {.what = "flat box met from behind",
     .boxes = {{.name = "flat", .size = {1, 1, 0}}},
     .origin = {0, 0, 5},
     .dir = {0, 0, -1},
     .expect = "flat",
     .distance = 5.0f,
     .normal = {0, 0, 1}},
    {.what = "zero scale on every axis",
     .boxes = {{.name = "gone", .scale = {0, 0, 0}}},
     .expect = ""},
    {.what = "center offset",
     .boxes = {{.name = "offset", .center = {2, 0, 1}}},
     .origin = {2, 0, -5},
     .expect = "offset",
     .distance = 5.5f},
    {.what = "unnormalised direction: distance in world units",
     .boxes = {{.name = "box", .pos = {0, 0, 2}}},
     .dir = {0, 0, 5},
     .maxDistance = 7,
     .expect = "box",
     .distance = 6.5f},
    {.what = "zero direction",
     .boxes = {{.name = "box", .pos = {0, 0, 2}}},
     .dir = {0, 0, 0},
     .expect = ""},
    {.what = "sideways ray meets the side face",
     .boxes = {{.name = "box"}},
     .origin = {-5, 0, 0},
     .dir = {1, 0, 0},
     .expect = "box",
     .distance = 4.5f,
     .normal = {-1, 0, 0}},
    {.what = "oblique ray enters through the face it crosses first",
     .boxes = {{.name = "box"}},
     .origin = {-5, 0, -4.5f},
     .dir = {1, 0, 1},
     .expect = "box",
     .distance = 4.5f * kRoot2,
     .normal = {-1, 0, 0}},
};

}  // namespace

TEST(Physics, RaycastTable) {
  for (const RayCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new World for each row, so boxes from earlier rows cannot be hit.
    engine::testing::World w;
    for (const BoxSpec& b : c.boxes) MakeBox(b);
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.dir, c.maxDistance, &hit);
    // Both queries get the same arguments, so each row checks that the single cast and the list
    // agree on whether anything is hit and on which box is nearest.
    std::vector<RaycastHit> all = Physics::RaycastAll(c.origin, c.dir, c.maxDistance);
    if (std::string(c.expect).empty()) {
      EXPECT_FALSE(got);
      EXPECT_TRUE(all.empty());
      // After a miss there is no hit to compare, so the remaining checks are skipped.
      continue;
    }
    // Without a hit the fields read below would mean nothing, so a failure here ends the test.
    ASSERT_TRUE(got);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().collider, hit.collider);  // RaycastAll agrees on the nearest
    EXPECT_EQ(hit.gameObject->name, c.expect);
    EXPECT_EQ(hit.collider->gameObject(), hit.gameObject);
    EXPECT_EQ(hit.transform, hit.gameObject->transform());
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // Distances are in world units whatever the length of dir: for (0, 0, 5) and distance 6.5 the
    // point is z = -5 + 6.5 = 1.5, not 27.5. The row with a zero direction expects no hit and so
    // never gets here, where it could not be normalised.
    vec3 unit = glm::normalize(c.dir);
    vec3 at = c.origin + unit * c.distance;
    EXPECT_NEAR(glm::distance(hit.point, at), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-4f)
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
  }
}

// Random boxes under random rotations and signed scales, each shot from outside at a point
// inside it: the ray must hit, enter on the box's surface, no farther than the aimed point,
// through a face that faces it.
TEST(Physics, RandomBoxesAreEnteredOnTheirSurface) {
  engine::testing::World w;
  auto rnd = [](float a, float b) { return Random::Range(a, b); };
  // Picks the sign of a scale. Its size is drawn separately from 0.3 up, so boxes are mirrored at
  // random but never collapse to nothing.
  auto sign = [&] { return rnd(0, 1) < 0.5f ? -1.0f : 1.0f; };
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    BoxSpec s{.name = "box",
              .pos = {rnd(-3, 3), rnd(-3, 3), rnd(-3, 3)},
              .euler = {rnd(0, 360), rnd(0, 360), rnd(0, 360)},
              .scale = {sign() * rnd(0.3f, 2), sign() * rnd(0.3f, 2), sign() * rnd(0.3f, 2)},
              .center = {rnd(-0.5f, 0.5f), rnd(-0.5f, 0.5f), rnd(-0.5f, 0.5f)},
              .size = {rnd(0.2f, 3), rnd(0.2f, 3), rnd(0.2f, 3)}};
    BoxCollider* box = MakeBox(s);
    Transform* t = box->transform();
    // A point in the box's own space, at most 0.45 of the size from the center where the face is
    // at 0.5, then carried to world space. The margin keeps rounding from putting it on or outside
    // a face.
    vec3 inside = t->TransformPoint(
        box->center + box->size * vec3(rnd(-0.45f, 0.45f), rnd(-0.45f, 0.45f), rnd(-0.45f, 0.45f)));
    // The small z offset turns a draw of exactly (0, 0, 0) into +z, since a zero vector cannot be
    // normalised.
    vec3 dir = glm::normalize(vec3(rnd(-1, 1), rnd(-1, 1), rnd(-1, 1)) + vec3(0, 0, 0.01f));
    // The largest box measures 6 on each axis, so its diagonal is about 10.4; stepping back 30
    // from a point inside is sure to leave it.
    vec3 origin = inside - dir * 30.0f;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin, dir, 100, &hit));
    EXPECT_EQ(hit.collider, box);
    // The aimed point lies 30 along the ray and inside the box, so the surface has to be crossed
    // no later than that.
    EXPECT_LE(hit.distance, 30.0f + 1e-3f);
    // Takes the hit back into the box's space, measured in half sizes, so that the faces lie at -1
    // and 1. With center 0.5 and size 2, a local x of 1.5 gives (1.5 - 0.5) / 1 = 1.
    vec3 local = (t->InverseTransformPoint(hit.point) - box->center) / (box->size * 0.5f);
    // The largest coordinate is 1 exactly on the surface, less inside and more outside, so this
    // one number covers all six faces.
    float edge = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
    EXPECT_NEAR(edge, 1.0f, 1e-3f);
    // Checked under mirrored scales too, where a normal carried over without regard to sign could
    // point along the ray.
    EXPECT_LT(glm::dot(hit.normal, dir), 0);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    // Shot from the aimed point outwards, the same box is not met: the origin is inside.
    EXPECT_FALSE(Physics::Intersect(*box, inside, dir, 100, nullptr));
    // Removes the collider before the next round; left in place, it could be met first by a later
    // ray.
    DestroyImmediate(box->gameObject());
  }
}

TEST(Physics, RaycastAllListsEveryHitByDistance) {
  engine::testing::World w;
  // The farthest box expected in the list is created first, so creation order alone would give the
  // wrong sequence.
  MakeBox({.name = "c", .pos = {0, 0, 6}});
  MakeBox({.name = "around", .size = {3, 3, 3}});  // holds the origin
  MakeBox({.name = "a", .pos = {0, 0, 2}});
  MakeBox({.name = "off", .pos = {0, 0, 3}, .enabled = false});
  MakeBox({.name = "b1", .pos = {0, 0, 4}});
  MakeBox({.name = "b2", .pos = {0, 0, 4}, .trigger = true});  // ties with b1: older first
  MakeBox({.name = "beyond", .pos = {0, 0, 20}});

  std::vector<std::string> names;
  std::vector<float> dists;
  // The ray starts at the origin and is 10 long, while the box at z = 20 begins at 19.5. The
  // disabled box would have come at 2.5, between "a" and "b1".
  for (auto& h : Physics::RaycastAll(vec3(0), vec3(0, 0, 1), 10)) {
    names.push_back(h.gameObject->name);
    dists.push_back(h.distance);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b1", "b2", "c"}));
  // These values are exact in binary floating point, so they can be compared without a tolerance.
  EXPECT_EQ(dists, (std::vector<float>{1.5f, 3.5f, 3.5f, 5.5f}));
  RaycastHit hit;
  // The boxes at z = 4 span 3.5 to 4.5 and so contain z = 3.7, while "a" ends at 2.5, behind the
  // ray. What remains is "c", whose face is at 5.5.
  ASSERT_TRUE(Physics::Raycast(vec3(0, 0, 3.7f), vec3(0, 0, 1), 10, &hit));
  EXPECT_EQ(hit.gameObject->name, "c");  // b1 and b2 hold that origin
}

// The collider's box is read at cast time: a size written at run time, a moved object and a
// moved parent all count at once.
TEST(Physics, RaysFollowRunTimeChanges) {
  engine::testing::World w;
  BoxCollider* box = MakeBox({.name = "box"});
  Transform* parent = box->transform()->parent();
  auto hits = [](vec3 origin) { return Physics::Raycast(origin, vec3(0, 0, 1), 20); };

  // The unit cube reaches just x = 0.5; widening it to 3 below moves that edge to 1.5, past the
  // ray at x = 1.
  EXPECT_FALSE(hits({1, 0, -5}));
  box->size = vec3(3, 1, 1);
  EXPECT_TRUE(hits({1, 0, -5}));
  // The box, now 3 wide, spans x from 2.5 to 5.5, which leaves the ray at x = 1 outside and takes
  // in the one at x = 5.
  box->transform()->SetLocalPosition({4, 0, 0});
  EXPECT_FALSE(hits({1, 0, -5}));
  EXPECT_TRUE(hits({5, 0, -5}));
  // Moves the box without touching its own transform: its world y becomes 9.5 to 10.5 through the
  // parent alone.
  parent->SetLocalPosition({0, 10, 0});
  EXPECT_FALSE(hits({5, 0, -5}));
  EXPECT_TRUE(hits({5, 10, -5}));
  // Cancels the parent's offset of 10, so the box is back at y = 0 although neither transform
  // changed.
  box->center = vec3(0, -10, 0);
  EXPECT_TRUE(hits({5, 0, -5}));
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(hits({5, 0, -5}));
}

TEST(Physics, CollidersLeaveWithTheirObject) {
  engine::testing::World w;
  BoxCollider* a = MakeBox({.name = "a", .pos = {0, 0, 1}});
  BoxCollider* b = MakeBox({.name = "b", .pos = {0, 0, 3}});
  BoxCollider* c = MakeBox({.name = "c", .pos = {0, 0, 5}});
  // Counted before anything is destroyed, so the check at the end compares a difference and does
  // not depend on what else is registered.
  size_t before = BoxCollider::All().size();
  RaycastHit hit;

  Destroy(a->gameObject());
  // The box is still the nearest, and is still met, because no frame has ended since Destroy.
  ASSERT_TRUE(Physics::Raycast(vec3(0, 0, -5), vec3(0, 0, 1), 20, &hit));
  EXPECT_EQ(hit.collider, a);  // a deferred destroy waits for the end of the frame
  w.Frames(1);
  ASSERT_TRUE(Physics::Raycast(vec3(0, 0, -5), vec3(0, 0, 1), 20, &hit));
  EXPECT_EQ(hit.gameObject->name, "b");

  // The object stays alive without its collider, so the registry has to follow the component and
  // not just its object.
  DestroyImmediate(b);  // the component alone
  ASSERT_TRUE(Physics::Raycast(vec3(0, 0, -5), vec3(0, 0, 1), 20, &hit));
  EXPECT_EQ(hit.collider, c);
  // Two have left: one with its object at the end of the frame, one as a component removed at
  // once.
  EXPECT_EQ(BoxCollider::All().size(), before - 2);
}

TEST(Physics, InstantiateCopiesTheCollider) {
  engine::testing::World w;
  BoxCollider* box =
      MakeBox({.name = "item", .center = {0, 1, 0}, .size = {2, 0.5f, 1}, .trigger = true});
  // Switched off before copying, so the copy has to take over the current state and not the
  // default.
  box->enabled = false;
  GameObject* copy = Instantiate(box->gameObject());
  auto* cb = copy->GetComponent<BoxCollider>();
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->center, box->center);
  EXPECT_EQ(cb->size, box->size);
  EXPECT_FALSE(cb->enabled);
  EXPECT_TRUE(cb->isTrigger);
  // Original and copy lie in the same place, so a miss shows that both are disabled. The ray is at
  // y = 1, where center puts the box.
  EXPECT_FALSE(Physics::Raycast(vec3(0, 1, -5), vec3(0, 0, 1), 20));
  // Just the copy is switched on, so the hit below must be the copy and cannot be the original at
  // the same spot.
  cb->enabled = true;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(0, 1, -5), vec3(0, 0, 1), 20, &hit));
  EXPECT_EQ(hit.collider, cb);
}

// Rays skip the boxes whose world bounds they miss. Against the plain test of every box, over
// a scene that keeps changing between rays (moves, parents, sizes, centers, flat and flipped
// boxes, flags, boxes added and removed), Raycast and RaycastAll must give the same answers.
TEST(Physics, SkippingBoxesChangesNoAnswer) {
  engine::testing::World w;
  auto rnd = [](float a, float b) { return Random::Range(a, b); };
  // The index spreads the special cases over the scene: every third box is tilted about x, every
  // fourth about y, every seventh has zero depth scale, every eleventh is inactive and every
  // thirteenth disabled. Box 0 is all of these at once. The x scale runs from -2 to 2, so mirrored
  // boxes are common.
  auto randomBox = [&](int i) {
    BoxSpec s{.name = "box",
              .pos = {rnd(-4, 4), rnd(-6, 6), rnd(-2, 2)},
              .euler = {i % 3 ? 0.0f : rnd(0, 360), i % 4 ? 0.0f : rnd(0, 360), rnd(0, 360)},
              .scale = {rnd(-2, 2), rnd(0.3f, 2), i % 7 ? rnd(0.3f, 2) : 0.0f},
              .center = {rnd(-0.5f, 0.5f), rnd(-0.5f, 0.5f), 0},
              .size = {rnd(0.2f, 2), rnd(0.2f, 2), rnd(0, 0.5f)},
              .active = i % 11 != 0,
              .enabled = i % 13 != 0,
              .parentEuler = {0, 0, rnd(0, 360)}};
    return MakeBox(s);
  };
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 120; ++i) boxes.push_back(randomBox(i));

  // The nearest usable box met, older first on a tie, found by testing every box.
  auto plain = [](vec3 o, vec3 d, float maxDistance) {
    std::vector<RaycastHit> all;
    RaycastHit h;
    // Goes through the whole registry with no bounds test, applying the enabled and active flags
    // itself before Intersect.
    for (BoxCollider* c : BoxCollider::All())
      if (c->enabled && c->gameObject()->activeInHierarchy() &&
          Physics::Intersect(*c, o, d, maxDistance, &h))
        all.push_back(h);
    // Equal distances are ordered by serial, lower first. Without this tie-break std::sort could
    // leave ties in either order, and the comparison by index below could fail on equally good
    // answers.
    std::sort(all.begin(), all.end(), [](const RaycastHit& a, const RaycastHit& b) {
      return a.distance != b.distance ? a.distance < b.distance
                                      : a.collider->serial() < b.collider->serial();
    });
    return all;
  };

  int hits = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    // The integer Range has to leave out its upper bound here, or the index could run one past the
    // end.
    BoxCollider* b = boxes[static_cast<size_t>(Random::Range(0, static_cast<int>(boxes.size())))];
    // Sixty rounds give each of the six kinds of change ten turns. Changes pile up from round to
    // round, so a bound kept from an earlier state would show as a difference.
    switch (round % 6) {
      case 0:
        b->transform()->SetLocalPosition({rnd(-4, 4), rnd(-6, 6), rnd(-2, 2)});
        break;
      case 1:
        // The box's own transform is untouched, so its world bounds change through the parent
        // alone.
        b->transform()->parent()->SetLocalEulerAngles({0, 0, rnd(0, 360)});
        break;
      case 2:
        // A plain write to a field, as is the change of center below: the next ray must take it
        // into account with no further call.
        b->size = {rnd(0.2f, 4), rnd(0.2f, 4), rnd(0, 1)};
        break;
      case 3:
        b->center = {rnd(-2, 2), rnd(-2, 2), 0};
        break;
      case 4:
        // Toggles, so a box hidden in one round may come back in a later one.
        b->gameObject()->SetActive(!b->gameObject()->activeSelf());
        break;
      case 5:
        // Taken out of the list before it is destroyed, so no later round can pick a dead pointer.
        std::erase(boxes, b);
        // Destroying the parent takes the child and its collider along. The replacement below
        // keeps the list at 120 boxes.
        DestroyImmediate(b->gameObject()->transform()->parent()->gameObject());
        boxes.push_back(randomBox(round));
        break;
    }
    for (int r = 0; r < 40; ++r) {
      vec3 o(rnd(-5, 5), rnd(-7, 7), rnd(-6, -3));
      // Odd rays run exactly along z, with two zero components; even ones are oblique. Their z is
      // at least 0.2 before scaling, so the vector is never zero and always points towards the
      // boxes.
      vec3 d = r % 2 ? vec3(0, 0, 1) : glm::normalize(vec3(rnd(-1, 1), rnd(-1, 1), rnd(0.2f, 1)));
      // Every fifth ray is short, between 1 and 6, so that the limit cuts off boxes it would
      // otherwise reach.
      float maxDistance = r % 5 ? 20.0f : rnd(1, 6);
      std::vector<RaycastHit> want = plain(o, d, maxDistance);
      std::vector<RaycastHit> got = Physics::RaycastAll(o, d, maxDistance);
      // Stops on a different count, because the loop below indexes both lists by the length of
      // one.
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].collider, want[i].collider);
        // Exact equality is intended: skipping may leave boxes out but must not alter the distance
        // worked out for those that are met.
        EXPECT_EQ(got[i].distance, want[i].distance);
      }
      RaycastHit nearest;
      ASSERT_EQ(Physics::Raycast(o, d, maxDistance, &nearest), !want.empty());
      if (!want.empty()) {
        EXPECT_EQ(nearest.collider, want[0].collider);
      }
      // Adds 1 when the ray met something and 0 otherwise.
      hits += !want.empty();
    }
  }
  // There are 60 * 40 = 2400 rays, so this asks for more than one in six to hit. If nearly all
  // missed, two empty lists would agree whatever the skipping did.
  EXPECT_GT(hits, 400) << "most rays should meet something, or the comparison proves little";
}
