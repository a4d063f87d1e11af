// The layout checker's rule for the pictures chore: a start point per picture, at least two
// frames, a frame collider named after each picture, the curves' key counts; that every frame
// still waiting for its picture stays on a narrow (540 x 960) screen however the wall has
// shifted, whatever the order the pictures are hung in; and that a picture dropped on its own
// frame lands while one dropped on another's does not.
#include <cmath>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_pictures_mananger.h"
#include "chores/kitchen_room_cabinet/c_pictures_mover.h"
#include "chores/kitchen_room_cabinet/c_traget_pictures.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

constexpr float kHalfWidth = 5.0f * 540 / 960;  // the camera's half width on a portrait phone
constexpr float kReachMargin = 0.3f;            // a finger must land on the frame

GameObject* FrameCollider(C_TragetPictures* wall, const std::string& name) {
  for (auto& f : wall->mh_targetCollider) {
    if (!f) continue;
    auto found = LayoutRules::CollidersNamed(f.get(), name);
    if (!found.empty()) return found[0];
  }
  return nullptr;
}

void CheckPictures(GameObject*, GameObject* at, LayoutReport& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_PicturesMananger>();
  C_TragetPictures* wall = m->c_targetPictures.get();
  if (!wall) {
    r.Add(at, "C_PicturesMananger.c_targetPictures (the wall) is not set");
    return;
  }
  if (wall->mh_targetCollider.size() < 2)
    r.Add(wall->gameObject(), "the wall needs two frames at least");
  if (wall->ac_work.length() != 2) r.Add(wall->gameObject(), "ac_work needs 2 keys");
  if (m->mh_pointStart.size() < m->c_picturesMover.size())
    r.Add(at, "fewer start points than pictures");
  for (auto& ref : m->c_picturesMover) {
    C_PicturesMover* p = ref.get();
    if (!p) {
      r.Add(at, "a picture of c_picturesMover is not set");
      continue;
    }
    GameObject* g = p->gameObject();
    if (p->c_picturesMananger.get() != m) r.Add(g, "its manager is not the chore's");
    if (!p->boxCollider || !p->c_target) r.Add(g, "a picture needs a BoxCollider and a highlight");
    if (p->usedX.length() != 2 || p->usedY.length() != 3 || p->ac_startX.length() != 2)
      r.Add(g, "usedX and ac_startX need 2 keys, usedY 3");
    if (!FrameCollider(wall, g->name)) r.Add(g, "no frame holds a collider named " + g->name);
  }
  if (r.problems.size() != before) return;

  // Frame i sits at home + i·d; after k pictures the wall has shifted k·d, and frames up to
  // k + 1 are open. Hung last, frame i is still waiting at every shift k.
  const int n = static_cast<int>(wall->mh_targetCollider.size());
  const float d = wall->mh_targetCollider[1]->transform()->localPosition().x -
                  wall->mh_targetCollider[0]->transform()->localPosition().x;
  const float home = wall->transform()->parent() ? wall->transform()->parent()->position().x : 0;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i <= std::min(k + 1, n - 1); ++i) {
      const float x = home + wall->mh_targetCollider[i]->transform()->localPosition().x - k * d;
      if (std::abs(x) > kHalfWidth - kReachMargin)
        r.Add(wall->mh_targetCollider[i].get(),
              "after " + std::to_string(k) + " pictures this frame is off a narrow screen");
    }

  for (auto& f : wall->mh_targetCollider) f->SetActive(true);
  for (auto& ref : m->c_picturesMover) {
    C_PicturesMover* p = ref.get();
    if (!LayoutRules::ProbeReaches(
            *p, FrameCollider(wall, p->gameObject()->name)->transform()->position()))
      r.Add(p->gameObject(), "dropped on its frame, no probe ray meets the frame first");
    for (auto& other : m->c_picturesMover)
      if (other.get() != p &&
          LayoutRules::ProbeReaches(
              *p, FrameCollider(wall, other->gameObject()->name)->transform()->position()))
        r.Add(p->gameObject(), "it also lands in the frame of " + other->gameObject()->name);
  }
}

}  // namespace

LAYOUT_RULE(C_PicturesMananger, CheckPictures);
