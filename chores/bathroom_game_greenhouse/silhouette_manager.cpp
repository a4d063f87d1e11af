/*
 * Deals shapes to the slots in waves and counts the toys placed on them. CalItemTargets draws the
 * shapes and fills donSanItemsCache with the matching toys, and ShowItemTargets then reveals the
 * slots and starts those toys, so the two run in that order. Each counted landing comes back
 * through ItemDoneMove, which either deals the next wave or ends the level.
 */
#include "chores/bathroom_game_greenhouse/silhouette_manager.h"

#include "chores/bathroom_game_greenhouse/silhouette_item.h"
#include "chores/bathroom_game_greenhouse/silhouette_target.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

engine::Ref<DonSanManager> DonSanManager::instance;

void DonSanManager::Awake() {
  instance = this;
  donSanItemPair.clear();
}

void DonSanManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void DonSanManager::StartGame() {
  LevelsManagerBase::StartGame();
  itemCnt = static_cast<int>(donSanItems.size());
  donSanItemPair.clear();
  // Dealing erases from this copy, so targetSprites stays complete for the next start.
  cachetargetSprites = targetSprites;
  donSanItemsCache.clear();
  for (auto& item : donSanItems) {
    if (!item) continue;
    item->ActiveGame();
    item->gameObject()->SetActive(true);
    donSanItemPair[item->gameObject()->name] = item;
  }
  CalItemTargets();
  ShowItemTargets();
}

void DonSanManager::CalItemTargets() {
  for (auto& slot : targetItems) {
    if (!slot || cachetargetSprites.empty()) continue;
    const int i = engine::Random::Range(0, static_cast<int>(cachetargetSprites.size()));
    engine::SpriteRef sp = cachetargetSprites[i];
    if (slot->mh_spriteRenderer) slot->mh_spriteRenderer->sprite = sp;
    slot->DonSanItemName = sp ? sp->name : std::string();
    // A shape "duck" makes the slot "duck tg". SetTarget copies this name into the toy's
    // collideName, so the renaming has to come before the toys are linked below.
    slot->gameObject()->name = slot->DonSanItemName + " tg";
    slot->gameObject()->SetActive(false);
    // Drawn without putting back: eight shapes and four slots leave four for the second wave, with
    // no repeats.
    cachetargetSprites.erase(cachetargetSprites.begin() + i);
  }
  donSanItemsCache.clear();
  for (auto& slot : targetItems) {
    if (!slot) continue;
    auto it = donSanItemPair.find(slot->DonSanItemName);
    if (it == donSanItemPair.end() || !it->second) continue;
    it->second->SetTarget(slot.get());
    donSanItemsCache.push_back(it->second);
  }
}

void DonSanManager::ShowItemTargets() {
  engine::Sequence s = engine::Tweens::Sequence();
  for (auto& slot : targetItems) {
    if (!slot) continue;
    // Scaled to zero before it is activated, so the slot does not flash at full size. The tweens
    // are appended, so slots grow one after another: four take 1.2 s.
    slot->transform()->SetLocalScale(engine::vec3(0));
    slot->gameObject()->SetActive(true);
    s.Append(engine::DOScale(slot->transform(), engine::vec3(1), 0.3f));
  }
  engine::Ref<DonSanManager> self = this;
  s.SetDelay(0.5f).SetTarget(this).OnComplete([self] {
    if (!self) return;
    // Toys of this wave become takeable here, after the last slot has grown; the others wait for
    // their own deal.
    for (auto& item : self->donSanItemsCache)
      if (item) item->StartGame(false, self.get(), false);
  });
}

void DonSanManager::ItemDoneMove() {
  // Holds the count before this landing: with eight toys it runs from 8 down to 1, and 1 is the
  // last toy.
  const int c = itemCnt--;
  if (c == 1) {
    DoneGame();
  } else if (c == kSecondWaveAt) {
    engine::Sequence s = engine::Tweens::Sequence();
    // The cache still lists the finished wave, whose toys shrink away in turn. CalItemTargets
    // replaces it once the sequence completes, so the new deal cannot come sooner.
    for (auto& item : donSanItemsCache) {
      if (!item) continue;
      engine::Ref<DonSanItem> it = item;
      s.Append(engine::DOScale(item->transform(), engine::vec3(0), 0.3f).OnComplete([it] {
        if (it) it->gameObject()->SetActive(false);
      }));
    }
    engine::Ref<DonSanManager> self = this;
    s.SetDelay(0.5f).SetTarget(this).OnComplete([self] {
      if (!self) return;
      self->CalItemTargets();
      self->ShowItemTargets();
    });
  }
}

void DonSanManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(DonSanManager, LevelsManagerBase, donSanItems, targetItems, targetSprites);
