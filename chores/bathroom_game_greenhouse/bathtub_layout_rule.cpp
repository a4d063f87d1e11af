// The layout checker's rule for the bathtub chore: toys, spots, brush and plug linked; the
// water has the tub as its parent (the tub squashes); the plug is pressed first where it lies.
// The toolkit's own rules check each toy's drop and the brush's reach of every spot.
#include <string>

#include "chores/bathroom_game_greenhouse/bathroom_spots.h"
#include "chores/bathroom_game_greenhouse/bathtub_manager.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "house/toolkit/layout_rules.h"

namespace {

void CheckBathTub(engine::GameObject*, engine::GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<BathTubManager>();
  if (m->items.empty()) r.Add(at, "BathTubManager.items is empty");
  for (auto& item : m->items)
    if (!item) r.Add(at, "a toy of BathTubManager.items is not set");
  const std::string spots = bathroom::SpotsProblem(m->mudsTf.get(), "BathTubManager.mudsTf");
  if (!spots.empty()) r.Add(at, spots);
  if (!m->brush) r.Add(at, "BathTubManager.brush is not set");
  BathTubButton* plug = m->bathTubButton.get();
  if (!plug) {
    r.Add(at, "BathTubManager.bathTubButton (the plug) is not set");
    return;
  }
  if (!plug->GetComponent<engine::BoxCollider>())
    r.Add(plug->gameObject(), "the plug needs a BoxCollider to be pulled");
  if (!plug->watterSpriteRenderer)
    r.Add(plug->gameObject(), "BathTubButton.watterSpriteRenderer (the water) is not set");
  else if (!plug->watterSpriteRenderer->transform()->parent())
    r.Add(plug->gameObject(), "the water has no parent: there is no tub to squash");
  if (!plug->waterPs) r.Add(plug->gameObject(), "BathTubButton.waterPs is not set");
  // A finger on the plug must find the plug, not something lying in front of it.
  const engine::vec3 p = plug->transform()->position();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(engine::vec3(p.x, p.y, -10), engine::vec3(0, 0, 1), 100, &hit) ||
      hit.gameObject != plug->gameObject())
    r.Add(plug->gameObject(), "a press on the plug meets another collider first");
}

}  // namespace

LAYOUT_RULE(BathTubManager, CheckBathTub);
