/*
 * Runs a fixed sequence in which one part at a time is in play. StartGame resets the count and
 * hides the places and shadows, and InPlay hands the manager to a part and shows its place. Each
 * ItemDoneMove counts down, steps the shadows and either starts the next part or wins the level.
 */
#include "chores/bathroom_game_greenhouse/assembly_manager.h"

#include "chores/bathroom_game_greenhouse/assembly_item.h"
#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

void LapGhepManager::StartGame() {
  LevelsManagerBase::StartGame();
  itemCnt = static_cast<int>(itemMoves.size());
  for (auto& part : itemMoves) {
    if (!part) continue;
    part->gameObject()->SetActive(false);
    part->ActiveGame();
  }
  for (auto& place : itemTargets)
    if (place) place->gameObject()->SetActive(false);
  ShowShadow(0, false);
  ShowShadow(1, false);
  ShowItems();
}

void LapGhepManager::ShowItems() {
  for (auto& part : itemMoves)
    if (part) part->gameObject()->SetActive(true);
  InPlay(0);
}

void LapGhepManager::InPlay(int k) {
  // An index outside the list or an unset part starts nothing.
  if (k < 0 || k >= static_cast<int>(itemMoves.size()) || !itemMoves[k]) return;
  itemMoves[k]->StartGame(false, this, false);
  itemMoves[k]->ActiveTarget();
}

void LapGhepManager::ShowShadow(int i, bool on) {
  if (i < static_cast<int>(shadows.size()) && shadows[i]) shadows[i]->gameObject()->SetActive(on);
}

// c is the count before this part: the shadows step, and the part at 6 - c comes into play.
void LapGhepManager::ItemDoneMove() {
  const int c = itemCnt--;
  engine::Transform* grown = shadows.size() > 1 ? shadows[1].get() : nullptr;
  switch (c) {
    case 5:
      ShowShadow(0, true);
      break;
    case 4:
      ShowShadow(0, false);
      ShowShadow(1, true);
      if (grown) grown->SetLocalScale(engine::vec3(0.7f));
      break;
    case 2:
      if (grown) engine::DOScale(grown, 0.75f, 0.2f);
      break;
    case 1:
      if (grown) engine::DOScale(grown, 0.8f, 0.2f);
      DoneGame();
      return;
    default:
      break;
  }
  // With five parts, the first one fitted has c = 5 and starts index 1; the fourth has c = 2 and
  // starts index 4, the last. The formula holds only for a list of kParts.
  if (c >= 2 && c <= kParts) InPlay(6 - c);
}

void LapGhepManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(LapGhepManager, LevelsManagerBase, itemMoves, itemTargets, shadows);
