// DonSanManager: the silhouette chore (level 27, the game room). Eight toys lie about; four
// slots show the silhouettes of four of them, and each toy is dragged onto its own. When the
// wave's four are in, they shrink away and the slots are dealt the other four shapes; the
// second wave placed wins the level.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"

class DonSanItem;
class DonSanTarget;

class DonSanManager : public LevelsManagerBase, public IItemDoneMove {
 public:
  static engine::Ref<DonSanManager> instance;

  std::vector<engine::Ref<DonSanItem>> donSanItems;    // the eight toys
  std::vector<engine::Ref<DonSanTarget>> targetItems;  // the four slots
  std::vector<engine::SpriteRef> targetSprites;        // the eight shapes, named like the toys
  int itemCnt = 0;                                     // toys still to place
  std::map<std::string, engine::Ref<DonSanItem>> donSanItemPair;  // toy name to toy
  std::vector<engine::SpriteRef> cachetargetSprites;              // shapes not yet dealt
  std::vector<engine::Ref<DonSanItem>> donSanItemsCache;          // this wave's toys, slot order

  static constexpr int kSecondWaveAt = 5;  // the count before the first wave's last landing

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;
  // A wave: a shape drawn for each slot from those left, the slot named after it, the toy of
  // that shape bound to it.
  void CalItemTargets();
  // The wave's slots pop in one after another, then its toys pulse and become takeable.
  void ShowItemTargets();
  void DoneGame();
};
