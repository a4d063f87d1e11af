/*
 * Moves flowers from a reserve to a panel, from the panel into pots, and then counts the watering.
 * MoveItemsToPanel draws random flowers from itemList into leaveItems, whose index is the slot
 * number. A drop marks the pot in cellIds, which both the drop probe and the arrows consult, and
 * its completion calls DoneTrongHoa to close the gap and refill. ItemDoneMove counts down to the
 * watering can, and DoneTuoiNuoc counts down to the win. StartGame rebuilds all these lists and
 * counters before the first panel fill.
 */
#include "chores/bathroom_game_greenhouse/flower_pots.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"

using engine::vec3;

engine::Ref<ChauHoaManager> ChauHoaManager::instance;

void ChauHoaTarget::ActiveGame() {
  // NoHoa switches the collider off, so a new round has to switch it on again.
  if (boxCollider) boxCollider->enabled = true;
}

void ChauHoaTarget::Show(bool h1, bool h2) {
  if (hoa1) hoa1->gameObject()->SetActive(h1);
  if (hoa2) hoa2->gameObject()->SetActive(h2);
}

void ChauHoaTarget::NoHoa() {
  if (boxCollider) boxCollider->enabled = false;
  if (item) item->gameObject()->SetActive(false);
  Show(false, true);
}

void ChauHoaItem::StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget) {
  iDoneMove = doneMove;
  active = true;
  isDown = false;
  arrowOnTarget = arrowTarget;
  if (target) target->StartGame();
  transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
  if (!isMove) transform()->SetLocalPosition(vec3(0));
  // Read after the snap above, so when isMove is false it holds the slot's own world position and
  // not the point where the flower happened to be.
  startPos = transform()->position();
}

void ChauHoaItem::OnGrab() {
  if (ChauHoaManager* m = ChauHoaManager::instance.get()) {
    // Arrows already showing are cleared first, then the free pots of this flower's colour get
    // theirs.
    m->ShowArrows(isHoaVang, false);
    m->ShowArrows(isHoaVang, true);
  }
  ItemMove::OnGrab();
}

void ChauHoaItem::OnLetGo() {
  ItemMove::OnLetGo();  // posts "ChauHoaItem", the scale back, the probe's depth
  if (ChauHoaManager* m = ChauHoaManager::instance.get()) m->ShowArrows(isHoaVang, false);
}

RayProbe ChauHoaItem::DropProbe() const {
  // The filter looks at occupancy, not colour. Without a manager it accepts no pot, since
  // occupancy cannot be known.
  return DropProbeWhere([](const engine::RaycastHit& h) {
    auto* pot = h.gameObject->GetComponent<ChauHoaTarget>();
    ChauHoaManager* m = ChauHoaManager::instance.get();
    return pot && m && !m->CheckHadCellId(pot->id);
  });
}

void ChauHoaItem::OnHit(const engine::RaycastHit& hit) {
  RestoreHeldDepth();
  ChauHoaTarget* pot = hit.gameObject->GetComponent<ChauHoaTarget>();
  // The pot is marked before Used runs, so it already counts as taken while this flower is still
  // settling and a second flower cannot choose it. The pot is used unchecked because DropProbe
  // accepts only objects that carry a ChauHoaTarget.
  if (ChauHoaManager* m = ChauHoaManager::instance.get()) m->AddCellId(pot->id);
  chauHoaTarget = pot;
  Used(pot->hoa1 ? pot->hoa1->position() : pot->transform()->position());
  if (ps && pot->plantPoint) {
    engine::Transform* t = ps->transform();
    const vec3 at = pot->plantPoint->position();
    // Only x and y come from the pot; the effect keeps its own depth.
    t->SetPosition(vec3(at.x, at.y, t->position().z));
  }
}

void ChauHoaItem::OnCompleteUsed() {
  if (ps) {
    ps->gameObject()->SetActive(true);
    ps->Play();
  }
  ChauHoaTarget* pot = chauHoaTarget.get();
  if (pot) targetParent = pot->transform();
  ItemMove::OnCompleteUsed();
  if (pot) {
    pot->Show(true, false);
    // NoHoa later hides the young flower through this link.
    pot->item = transform();
  }
  if (ChauHoaManager* m = ChauHoaManager::instance.get()) m->DoneTrongHoa(this);
}

void ChauHoaManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ChauHoaManager::ShowArrows(bool hoaVang, bool show) {
  C_Arrows* arrows = C_Arrows::mc_this.get();
  if (!arrows) return;
  if (!show) {
    arrows->f_DiectivArrow();
    return;
  }
  const auto& pots = hoaVang ? hoaVangTargets : hoaXanhTargets;
  for (size_t i = 0; i < pots.size(); ++i) {
    // The number comes from the place in the list, not from the pot's id, while DropProbe asks
    // with the id. The two must agree: the second entry of hoaXanhTargets is 1 + 4 = 5 and needs
    // id 5.
    const int number = static_cast<int>(i) + (hoaVang ? 0 : 4);
    if (pots[i] && !CheckHadCellId(number)) arrows->ActiveArrowTh(pots[i]->gameObject(), 2, 1);
  }
}

bool ChauHoaManager::CheckHadCellId(int cId) const {
  return std::find(cellIds.begin(), cellIds.end(), cId) != cellIds.end();
}

// A flower that changes slot can't be taken until it has arrived there; one held at that
// moment is let go first.
void ChauHoaManager::ToSlot(ChauHoaItem* item, int slot) {
  engine::Transform* s = posProducts[slot].get();
  engine::Transform* t = item->transform();
  // A flower still travelling to this same slot has active false, so it is not skipped: its move
  // is stopped and begun again.
  if (t->parent() == s && item->active) return;  // already there, ready
  if (item->isDown) {
    item->isDown = false;
    t->SetLocalScale(item->firstScale);
    ShowArrows(item->isHoaVang, false);
  }
  // Inactive during the trip; the StartGame call on arrival makes it active again and snaps it to
  // the slot's origin. The old move is killed first so that two moves never pull on one transform.
  item->active = false;
  engine::Tweens::Kill(t);
  t->SetParent(s);
  engine::Ref<ChauHoaItem> self = item;
  engine::Ref<ChauHoaManager> m = this;
  engine::DOMove(t, s->position(), 0.5f).OnComplete([self, m] {
    if (self && m) self->StartGame(false, m.get(), false);
  });
}

void ChauHoaManager::MoveItemsToPanel() {
  const int n = static_cast<int>(posProducts.size());
  int i = 0;
  // Closes the gaps, then the second loop goes on from the same i. With three slots holding A, B
  // and C, planting B leaves A and C: A stays, C moves to slot 1, and a random reserve flower
  // takes slot 2. Once the reserve is empty the last slots stay bare.
  for (; i < n && i < static_cast<int>(leaveItems.size()); ++i)
    if (leaveItems[i]) ToSlot(leaveItems[i].get(), i);
  for (; i < n && !itemList.empty(); ++i) {
    const int k = engine::Random::Range(0, static_cast<int>(itemList.size()));
    engine::Ref<ChauHoaItem> f = itemList[k];
    itemList.erase(itemList.begin() + k);
    leaveItems.push_back(f);
    if (f) ToSlot(f.get(), i);
  }
}

void ChauHoaManager::DoneTrongHoa(ChauHoaItem* itemMove) {
  leaveItems.erase(
      std::remove_if(leaveItems.begin(), leaveItems.end(),
                     [&](const engine::Ref<ChauHoaItem>& f) { return f.get() == itemMove; }),
      leaveItems.end());
  MoveItemsToPanel();
}

void ChauHoaManager::StartGame() {
  LevelsManagerBase::StartGame();
  instance = this;
  leaveItems.clear();
  itemList = items;
  cellIds.clear();
  // Both counters start from the number of flowers, so the win needs as many waterings as there
  // are flowers.
  itemCnt = tuoiNuocCnt = static_cast<int>(items.size());
  chauHoaTargets.clear();
  for (auto& f : items) {
    if (!f) continue;
    // Flowers hidden by NoHoa in an earlier round have to show again.
    f->gameObject()->SetActive(true);
    f->ActiveGame();
  }
  for (auto* pots : {&hoaVangTargets, &hoaXanhTargets})
    for (auto& pot : *pots) {
      if (!pot) continue;
      pot->ActiveGame();
      pot->Show(false, false);
    }
  if (binhNuoc) binhNuoc->ActiveGame(this);
  // Comes last because it reads the reserve and the panel list prepared above, and it may start
  // moving flowers that must already be reset.
  MoveItemsToPanel();
}

void ChauHoaManager::ItemDoneMove() {
  // The decrement stands on the left of the &&, so the count falls whether or not a can is set.
  if (itemCnt-- == 1 && binhNuoc) binhNuoc->StartGame();
}

void ChauHoaManager::DoneTuoiNuoc(BinhNuocTarget* binhNuocTarget) {
  ChauHoaTarget* pot = binhNuocTarget ? binhNuocTarget->GetComponent<ChauHoaTarget>() : nullptr;
  if (pot) {
    chauHoaTargets.push_back(pot);
    pot->NoHoa();
    if (efPs) {
      efPs->Play();
      engine::Transform* t = efPs->transform();
      const vec3 p = pot->transform()->position();
      t->SetPosition(vec3(p.x, p.y + 2.5f, t->position().z));
    }
  }
  C_SaundMananger::f_SaundLongDone();
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_grow, 1);
  // Counted even when no pot was found above; the call that sees 1 wins.
  if (tuoiNuocCnt-- == 1) DoneGame();
}

void ChauHoaManager::DoneGame() { WinLevel(nullptr); }

ENGINE_COMPONENT(ChauHoaTarget, hoa1, hoa2, id, plantPoint);
ENGINE_DERIVED_COMPONENT(ChauHoaItem, ItemMove, isHoaVang, ps);
ENGINE_DERIVED_COMPONENT(ChauHoaManager, LevelsManagerBase, items, posProducts, hoaVangTargets,
                         hoaXanhTargets, binhNuoc, efPs);
