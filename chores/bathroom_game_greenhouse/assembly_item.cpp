/*
 * Handles the touch steps of one part on top of its base classes. Letting go posts a click event,
 * hides the shadow and lowers the part to its start depth; a hit or a miss then restores the held
 * depth before the part settles or goes home.
 */
#include "chores/bathroom_game_greenhouse/assembly_item.h"

#include <string>

#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "house/toolkit/c_arrows.h"

void LapGhepItem::ActiveTarget() {
  if (target) target->ActivGame();
}

void LapGhepItem::ActiveGame() {
  ItemMove::ActiveGame();
  KeepShadow();
}

void LapGhepItem::OnGrab() {
  ShrinkShadow();
  ItemMove::OnGrab();
}

void LapGhepItem::OnLetGo() {
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("LapGhepItem"));
  if (scaleOnDown == 0) transform()->SetLocalScale(firstScale);
  if (arrowOnTarget && C_Arrows::mc_this) C_Arrows::mc_this->f_DiectivArrow();
  HideShadow();
  LowerToStartDepth();
}

// It fits where its place's highlight stands; it stays under its own parent.
void LapGhepItem::OnHit(const engine::RaycastHit&) {
  RestoreHeldDepth();
  // With no place linked there is nowhere to fit, so even a hit sends the part home.
  if (!target) {
    Return();
    return;
  }
  target->DiactiGame();
  Used(target->ChangePos());
}

void LapGhepItem::OnMiss() {
  RestoreHeldDepth();
  Return();
}

ENGINE_DERIVED_COMPONENT(LapGhepItem, ShadowedItem);
