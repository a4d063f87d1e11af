// The layout checker's rule for the window chore: the four spots and their places, the 25
// bubbles and their links, the tools' probe points and curves, and that on every place a spot
// may take, the sponge's ray meets the spot first and the rag's rays meet a bubble first.
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_window_mananger.h"
#include "chores/kitchen_room_cabinet/c_window_tools.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

// Reports what is missing, then uses the first spot and the first bubble as samples and carries
// them over all the places in _mudPos, so each place is tried with both tools. Both samples are
// put back at the end.
void CheckWindow(GameObject*, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_WindowMananger>();
  C_WashingWindow* sponge = m->c_washingWindow.get();
  C_RegWindow* rag = m->c_regWindow.get();
  if (!sponge) r.Add(at, "C_WindowMananger.c_washingWindow (the sponge) is not set");
  if (!rag) r.Add(at, "C_WindowMananger.c_regWindow (the rag) is not set");
  if (!m->processBar) r.Add(at, "C_WindowMananger.processBar is not set");
  if (!m->lightTf) r.Add(at, "C_WindowMananger.lightTf is not set");
  if (m->mh_mud.size() != 4)
    r.Add(at, "the window needs exactly 4 dirt spots, not " + std::to_string(m->mh_mud.size()));
  if (m->_mudPos.size() < m->mh_mud.size()) r.Add(at, "fewer _mudPos places than dirt spots");
  if (m->ac_scaleMud.length() == 0) r.Add(at, "ac_scaleMud has no keys");
  // An unset spot is reported and skipped, so the tag and component checks run only on real
  // objects.
  for (auto& s : m->mh_mud) {
    if (!s) {
      r.Add(at, "a dirt spot of mh_mud is not set");
      continue;
    }
    if (!s->CompareTag("Mud")) r.Add(s.get(), "a dirt spot must be tagged \"Mud\"");
    if (!s->GetComponent<engine::BoxCollider>()) r.Add(s.get(), "a dirt spot needs a BoxCollider");
    if (!s->GetComponent<engine::SpriteRenderer>())
      r.Add(s.get(), "a dirt spot needs a SpriteRenderer (it fades out)");
  }
  // The checks below read fields of both tools, so they cannot go on if either is missing; the
  // problems found so far stay in the report.
  if (!sponge || !rag) return;

  // The bubbles' count and general setup are left to the shared soap check; only the link to this
  // chore's manager is tested here.
  LayoutRules::CheckSoapBubbles(sponge->gameObject(), LayoutRules::Bubbles(sponge->c_buble),
                                C_WashingWindow::kBubbles, r);
  // An empty entry is passed over, as it has no link to compare.
  for (auto& b : sponge->c_buble)
    if (b && b->c_windowMananger.get() != m)
      r.Add(b->gameObject(), "c_windowMananger is not the chore's manager");
  if (sponge->c_WindowMananger.get() != m)
    r.Add(sponge->gameObject(), "the sponge's c_WindowMananger is not the chore's manager");
  if (!sponge->mh_ray || !LayoutRules::Inside(sponge->mh_ray.get(), sponge->gameObject()))
    r.Add(sponge->gameObject(), "mh_ray must be the sponge or one of its children");
  if (!sponge->soaps) r.Add(sponge->gameObject(), "soaps (the puff pool) is not set");
  if (rag->mh_rays.empty()) r.Add(rag->gameObject(), "the rag lists no probe point");
  // An unset point and a point outside the rag give the same message, once for each bad entry.
  for (auto& t : rag->mh_rays)
    if (!t || !LayoutRules::Inside(t.get(), rag->gameObject()))
      r.Add(rag->gameObject(), "every mh_rays point must be the rag or one of its children");
  if (!rag->render) r.Add(rag->gameObject(), "render (the rag's picture) is not set");
  // Covers the three curves of each tool in one loop. Problems are filed under the manager's
  // object, so the message does not tell which of the six curves is short.
  for (auto* c : {&sponge->ac_startPosX, &sponge->ac_returnPosX, &sponge->ac_returnPosY,
                  &rag->ac_startPosX, &rag->ac_returnPosX, &rag->ac_returnPosY})
    if (c->length() < 2) r.Add(at, "a tool's slide or return curve needs 2 keys or more");
  // The trials below take the first spot and first bubble and use both tools' probe points
  // unchecked, so they wait for a report without any problem.
  if (!r.problems.empty() || m->mh_mud.empty()) return;

  // Every place a spot may take: the sponge (bubbles' colliders off, as while it soaps) meets
  // the spot first; a bubble standing there is what the rag meets first.
  GameObject* spot = m->mh_mud[0].get();
  // The spot is saved in local space and the bubble in world space, matching the way each is moved
  // in the loop and restored after it.
  const vec3 spotWas = spot->transform()->localPosition();
  GameObject* bubble = sponge->c_buble[0]->gameObject();
  const vec3 bubbleWas = bubble->transform()->position();
  for (const vec3& place : m->_mudPos) {
    // _mudPos is in the spot's parent space, while the probes and the bubble work in world space,
    // so the spot is placed first and its world position read back. Under an unscaled, unrotated
    // parent at (1, 0, 0), the place (2, 3, 0) gives p (3, 3, 0).
    spot->transform()->SetLocalPosition(place);
    const vec3 p = spot->transform()->position();
    // With their colliders on, bubbles lying over the spot could be met before it and the sponge
    // would be reported wrongly.
    LayoutRules::SoapCollide(LayoutRules::Bubbles(sponge->c_buble), false);
    if (LayoutRules::StrokeMeets(*sponge, p) != spot)
      r.Add(sponge->gameObject(), "over the spot at " + LayoutRules::Str(p) +
                                      ", the sponge's ray meets something else first");
    // The rag's test needs the colliders back on, as otherwise its ray could not meet the bubble.
    // After the last place they are left on.
    LayoutRules::SoapCollide(LayoutRules::Bubbles(sponge->c_buble), true);
    // Moves only x and y; the bubble keeps its own depth, because what the rag meets first depends
    // on which object lies in front.
    bubble->transform()->SetPosition({p.x, p.y, bubbleWas.z});
    if (LayoutRules::StrokeMeets(*rag, p) != bubble)
      r.Add(rag->gameObject(), "over a bubble at " + LayoutRules::Str(p) +
                                   ", the rag's first ray meets something else first");
  }
  // Restored after the last place, so the sample spot does not stay on the final entry of _mudPos.
  spot->transform()->SetLocalPosition(spotWas);
  bubble->transform()->SetPosition(bubbleWas);
}

}  // namespace

LAYOUT_RULE(C_WindowMananger, CheckWindow);
