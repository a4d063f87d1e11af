#include "chores/bathroom_game_greenhouse/sort_item.h"

#include "chores/bathroom_game_greenhouse/sort_cell.h"
#include "chores/bathroom_game_greenhouse/sort_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"

namespace {
XepTuManager* Manager() { return XepTuManager::instance.get(); }

XepTuCell* CellOf(const engine::RaycastHit& hit) {
  return hit.gameObject ? hit.gameObject->GetComponent<XepTuCell>() : nullptr;
}
}  // namespace

void XepTuItem::ActiveGame() {
  ItemMove::ActiveGame();
  KeepShadow();
}

void XepTuItem::OnGrab() {
  ShrinkShadow();
  if (XepTuManager* m = Manager()) m->ShowArrows(true);
  ItemMove::OnGrab();
}

// The press scale is let go with the toy: it flies into its cell, or home, at its own size.
void XepTuItem::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("XepTuItem"));
  if (XepTuManager* m = Manager()) m->ShowArrows(false);
  transform()->SetLocalScale(firstScale);
  LowerToStartDepth();
}

RayProbe XepTuItem::DropProbe() const {
  return DropProbeWhere([](const engine::RaycastHit& hit) {
    XepTuCell* cell = CellOf(hit);
    XepTuManager* m = Manager();
    return cell && m && !m->CheckHadCellId(cell->cellId);
  });
}

// The cell is taken at the drop, before the flight, so no other toy can follow it in.
void XepTuItem::OnHit(const engine::RaycastHit& hit) {
  RestoreHeldDepth();
  XepTuCell* cell = CellOf(hit);
  if (XepTuManager* m = Manager()) m->AddCellId(cell->cellId);
  Used(cell->transform()->position());
}

void XepTuItem::OnMiss() {
  RestoreHeldDepth();
  Return();
}

void XepTuItem::OnCompleteUsed() {
  ItemMove::OnCompleteUsed();
  GrowShadow();
}

ENGINE_DERIVED_COMPONENT(XepTuItem, ShadowedItem);
