// The layout checker's rule for the mirror chore: the mud patches, the twelve bubbles and their
// links, the tools' probe points, bars and curves; over every patch the sponge's ray meets the
// patch first, and the bubble the sponge leaves there is on the screen and is what the rag's
// ray meets first.
#include <cmath>
#include <string>

#include "chores/bedroom_loft_rooftop/c_mirror_mananger.h"
#include "chores/bedroom_loft_rooftop/c_mirror_tools.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;
using engine::vec3;

namespace {

void CheckMirror(GameObject*, GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<C_MirrorMananger>();
  C_WashingMirror* sponge = m->c_washingMirror.get();
  C_RegMirror* rag = m->c_regMirror.get();
  if (!sponge) r.Add(at, "C_MirrorMananger.c_washingMirror (the sponge) is not set");
  if (!rag) r.Add(at, "C_MirrorMananger.c_regMirror (the rag) is not set");
  if (!m->cleanPs) r.Add(at, "C_MirrorMananger.cleanPs (the sparkle) is not set");
  if (m->mh_mud.size() < 3)
    r.Add(at, "the mirror needs at least 3 mud patches, not " + std::to_string(m->mh_mud.size()));
  if (m->ac_scaleMud.length() == 0) r.Add(at, "ac_scaleMud has no keys");
  for (auto& s : m->mh_mud) {
    if (!s) {
      r.Add(at, "a mud patch of mh_mud is not set");
      continue;
    }
    if (!s->CompareTag("Mud")) r.Add(s.get(), "a mud patch must be tagged \"Mud\"");
    if (!s->GetComponent<engine::BoxCollider>()) r.Add(s.get(), "a mud patch needs a BoxCollider");
    if (!s->GetComponent<engine::SpriteRenderer>())
      r.Add(s.get(), "a mud patch needs a SpriteRenderer (it fades out)");
  }
  if (!sponge || !rag) return;

  LayoutRules::CheckSoapBubbles(sponge->gameObject(), LayoutRules::Bubbles(sponge->c_buble),
                                C_WashingMirror::kBubbles, r);
  for (auto& b : sponge->c_buble)
    if (b && b->c_wirrorManager.get() != m)
      r.Add(b->gameObject(), "c_wirrorManager is not the chore's manager");
  if (sponge->c_mirrorMananger.get() != m)
    r.Add(sponge->gameObject(), "the sponge's c_mirrorMananger is not the chore's manager");
  if (!sponge->mh_ray || !LayoutRules::Inside(sponge->mh_ray.get(), sponge->gameObject()))
    r.Add(sponge->gameObject(), "mh_ray must be the sponge or one of its children");
  if (!sponge->soaps) r.Add(sponge->gameObject(), "soaps (the foam pool) is not set");
  if (!sponge->processBar) r.Add(sponge->gameObject(), "processBar is not set");
  if (rag->mh_rays.empty()) r.Add(rag->gameObject(), "the rag lists no probe point");
  for (auto& t : rag->mh_rays)
    if (!t || !LayoutRules::Inside(t.get(), rag->gameObject()))
      r.Add(rag->gameObject(), "every mh_rays point must be the rag or one of its children");
  if (!rag->dusts) r.Add(rag->gameObject(), "dusts (the wipe pool) is not set");
  if (!rag->processBar) r.Add(rag->gameObject(), "processBar is not set");
  for (auto* c : {&sponge->ac_startPosX, &sponge->ac_returnPosX, &sponge->ac_returnPosY,
                  &rag->ac_startPosX, &rag->ac_returnPosX, &rag->ac_returnPosY})
    if (c->length() < 2) r.Add(at, "a tool's slide or return curve needs 2 keys or more");
  if (!r.problems.empty()) return;

  // Over each patch: the sponge (bubbles' colliders off, as while it soaps) meets the patch;
  // the bubble it leaves one unit left of its probe is on the screen, and the rag meets it.
  GameObject* bubble = sponge->c_buble[0]->gameObject();
  const vec3 bubbleWas = bubble->transform()->position();
  for (auto& s : m->mh_mud) {
    const vec3 p = s->transform()->position();
    LayoutRules::SoapCollide(LayoutRules::Bubbles(sponge->c_buble), false);
    if (LayoutRules::StrokeMeets(*sponge, p) != s.get())
      r.Add(sponge->gameObject(), "over the patch at " + LayoutRules::Str(p) +
                                      ", the sponge's ray meets something else first");
    LayoutRules::SoapCollide(LayoutRules::Bubbles(sponge->c_buble), true);
    const vec3 left(p.x - 1, p.y, bubbleWas.z);
    if (std::abs(left.x) > LayoutRules::kHalfScreenWidth - 0.3f)
      r.Add(s.get(), "its bubbles land at x " + std::to_string(left.x) + ", off the screen");
    bubble->transform()->SetPosition(left);
    if (LayoutRules::StrokeMeets(*rag, left) != bubble)
      r.Add(rag->gameObject(), "over a bubble at " + LayoutRules::Str(left) +
                                   ", the rag's first ray meets something else first");
  }
  LayoutRules::SoapCollide(LayoutRules::Bubbles(sponge->c_buble), false);
  bubble->transform()->SetPosition(bubbleWas);
}

}  // namespace

LAYOUT_RULE(C_MirrorMananger, CheckMirror);
