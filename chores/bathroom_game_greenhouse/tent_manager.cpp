/*
 * Runs two batches through one ItemDoneMove: itemCnt takes the first batch's landings, and once it
 * is used up further calls count down itemCnt2. Awake has to come before StartGame, because it
 * saves each bag's standing x before parking it and the slides aim at the saved value. The steps
 * between are chained by delays and tween callbacks.
 */
#include "chores/bathroom_game_greenhouse/tent_manager.h"

#include "chores/bathroom_game_greenhouse/tent_item.h"
#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

engine::Ref<DonLeuManager> DonLeuManager::instance;

namespace {
void Park(engine::Transform* bag, float* standX) {
  if (!bag) return;
  engine::vec3 p = bag->localPosition();
  *standX = p.x;
  p.x = DonLeuManager::kParkedX;
  bag->SetLocalPosition(p);
}

void Show(std::vector<engine::Ref<DonLeuItem>>& batch, bool on) {
  for (auto& item : batch)
    if (item) item->gameObject()->SetActive(on);
}
}  // namespace

void DonLeuManager::Awake() {
  instance = this;
  Park(bag1.get(), &startXbag1);
  Park(bag2.get(), &startXbag2);
}

void DonLeuManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void DonLeuManager::StartGame() {
  LevelsManagerBase::StartGame();
  itemCnt = static_cast<int>(donLeuItems.size());
  itemCnt2 = static_cast<int>(donLeuItems2.size());
  for (auto& item : donLeuItems)
    if (item) item->ActiveGame();
  Show(donLeuItems, false);
  Show(donLeuItems2, false);
  engine::Ref<DonLeuManager> self = this;
  engine::DelayedCall(0.5f, [self] {
    if (!self) return;
    if (self->bag1) engine::DOLocalMoveX(self->bag1.get(), self->startXbag1, 0.5f);
    self->Unpack(self->donLeuItems);
  }).SetTarget(this);
}

void DonLeuManager::Unpack(std::vector<engine::Ref<DonLeuItem>>& batch) {
  for (auto& item : batch) {
    if (!item) continue;
    item->StartGame(false, this, false);
    item->SetManager(this);
    // Activated after StartGame has scaled the toy to zero, so it comes on unseen and grows with
    // its hop.
    item->gameObject()->SetActive(true);
  }
}

void DonLeuManager::ItemDoneMove() {
  // With three toys and then two, c runs 3, 2, 1 and the 1 sends the first bag away; the next
  // calls see 0 and -1, taking itemCnt2 from 2 to 0, and the second of them wins.
  const int c = itemCnt--;
  if (c == 1) {
    if (!bag1) return;
    engine::Ref<DonLeuManager> self = this;
    engine::DOLocalMoveX(bag1.get(), kParkedX, 0.7f).SetDelay(0.6f).OnComplete([self] {
      if (!self) return;
      for (auto& item : self->donLeuItems2) {
        if (!item) continue;
        item->ActiveGame();
        item->transform()->SetLocalScale(engine::vec3(0));
      }
      if (self->bag2) engine::DOLocalMoveX(self->bag2.get(), self->startXbag2, 0.6f);
      // This fires 0.15 s into the bag's 0.6 s slide and each toy waits 0.2 s more, so the hops
      // begin while the bag is still moving.
      engine::DelayedCall(0.15f, [self] {
        if (!self) return;
        self->Unpack(self->donLeuItems2);
      }).SetTarget(self.get());
    });
  } else if (c <= 0) {
    if (itemCnt2-- == 1) DoneGame();
  }
}

void DonLeuManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(DonLeuManager, LevelsManagerBase, donLeuItems, donLeuItems2, bag1, bag2);
