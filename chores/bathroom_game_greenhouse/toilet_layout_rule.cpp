// The layout checker's rule for the toilet chore: every piece linked; the bowl's skeleton has
// its five animations; held over the bowl, the bottle's rays meet the bowl's area first.
// The toolkit's own rules check the paper's drops and the brush's reach of every spot.
#include <string>

#include "chores/bathroom_game_greenhouse/bathroom_spots.h"
#include "chores/bathroom_game_greenhouse/toilet_manager.h"
#include "engine/core/game_object.h"
#include "house/toolkit/layout_rules.h"

namespace {

void CheckToilet(engine::GameObject*, engine::GameObject* at, LayoutReport& r) {
  auto* m = at->GetComponent<ToiletManager>();
  const std::string spots = bathroom::SpotsProblem(m->mudsTf.get(), "ToiletManager.mudsTf");
  if (!spots.empty()) r.Add(at, spots);
  if (!m->toiletBrush) r.Add(at, "ToiletManager.toiletBrush is not set");
  if (!m->toiletButton) r.Add(at, "ToiletManager.toiletButton (the flush) is not set");
  if (!m->loigiay || !m->cuonGiay)
    r.Add(at, "ToiletManager.loigiay and cuonGiay (the paper) must be set");
  ToiletWatter* bowl = m->toiletWatter.get();
  if (!bowl || !bowl->anim || !bowl->anim->skeletonDataAsset) {
    r.Add(at, "ToiletManager.toiletWatter needs a bowl skeleton (anim with its data)");
  } else {
    for (const char* name :
         {ToiletWatter::DIRTY_NAME, ToiletWatter::FILL_NAME, ToiletWatter::BLEACH_NAME,
          ToiletWatter::FLUSH_NAME, ToiletWatter::CLEAN_NAME})
      if (!bowl->anim->skeletonDataAsset->FindAnimation(name))
        r.Add(bowl->gameObject(),
              std::string("the bowl's skeleton has no animation \"") + name + "\"");
    if (!bowl->nuocTayChaySR || bowl->nuocTayChaySp.empty())
      r.Add(bowl->gameObject(), "ToiletWatter needs the bleach stream and its frames");
  }
  ToiletWash* bottle = m->toiletWash.get();
  if (!bottle) {
    r.Add(at, "ToiletManager.toiletWash (the bottle) is not set");
    return;
  }
  if (!bottle->targetMoveToTf) r.Add(bottle->gameObject(), "ToiletWash.targetMoveToTf is not set");
  if (!bottle->bonCau) r.Add(bottle->gameObject(), "ToiletWash.bonCau (the bowl) is not set");
  engine::BoxCollider* area = bottle->boxColliderToPushWatter.get();
  if (!area) {
    r.Add(bottle->gameObject(), "ToiletWash.boxColliderToPushWatter is not set");
    return;
  }
  // Spots are gone by the time the bottle comes.
  bathroom::ForEachMud(m->mudsTf.get(), [](Mud& s) { s.gameObject()->SetActive(false); });
  engine::Transform* tf = bottle->transform();
  const engine::vec3 was = tf->position();
  const engine::vec3 goal = area->transform()->position();
  tf->SetPosition({goal.x, goal.y, was.z});
  engine::RaycastHit hit;
  if (bottle->StrokeProbe().Cast(&hit) < 0)
    r.Add(bottle->gameObject(), "held over the bowl, no ray of the bottle meets its area first");
  tf->SetPosition(was);
  bathroom::ForEachMud(m->mudsTf.get(), [](Mud& s) { s.gameObject()->SetActive(true); });
}

}  // namespace

LAYOUT_RULE(ToiletManager, CheckToilet);
