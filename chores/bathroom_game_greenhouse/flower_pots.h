// Flower pots (level 30, the greenhouse): young flowers of two colours wait on a panel; each is
// planted in a free pot of its colour, the panel closes up and refills from the reserve; then
// the watering can comes in and each watered pot grows its flower.
#pragma once
#include <vector>

#include "chores/bathroom_game_greenhouse/watering_can.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/item_move.h"

class ChauHoaTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> hoa1;  // the young flower's place (also where one lands)
  engine::Ref<engine::Transform> hoa2;  // the grown flower
  int id = 0;                           // yellow pots 0.., the second colour 4..
  engine::Ref<engine::Transform> plantPoint;
  engine::Ref<engine::BoxCollider> boxCollider;
  engine::Ref<engine::Transform> item;  // the flower planted here

  void Awake() override { boxCollider = GetComponent<engine::BoxCollider>(); }
  void ActiveGame();
  void Show(bool h1, bool h2);
  void NoHoa();  // watered: the grown flower in place of the young one
};

class ChauHoaItem : public ItemMove {
 public:
  ChauHoaItem() { itemName = "ChauHoaItem"; }
  bool isHoaVang = false;
  engine::Ref<ChauHoaTarget> chauHoaTarget;
  engine::Ref<engine::ParticleSystem> ps;

  void StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget) override;
  using ItemMove::StartGame;
  void OnCompleteUsed() override;
  // Only a pot of its colour that holds no flower yet.
  RayProbe DropProbe() const override;

 protected:
  void OnGrab() override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;
};

class ChauHoaManager : public LevelsManagerBase, public IItemDoneMove, public IDoneTuoiNuoc {
 public:
  static engine::Ref<ChauHoaManager> instance;
  std::vector<engine::Ref<ChauHoaItem>> items;
  std::vector<engine::Ref<engine::Transform>> posProducts;  // the panel's slots
  std::vector<engine::Ref<ChauHoaTarget>> hoaVangTargets;
  std::vector<engine::Ref<ChauHoaTarget>> hoaXanhTargets;
  engine::Ref<BinhNuoc> binhNuoc;
  engine::Ref<engine::ParticleSystem> efPs;
  std::vector<engine::Ref<ChauHoaItem>> itemList;    // the reserve
  std::vector<engine::Ref<ChauHoaItem>> leaveItems;  // on the panel, in slot order
  std::vector<int> cellIds;                          // pots holding a flower
  int itemCnt = 0;
  int tuoiNuocCnt = 0;
  std::vector<engine::Ref<ChauHoaTarget>> chauHoaTargets;  // watered

  void Awake() override { instance = this; }
  void OnDestroy() override;
  void StartGame() override;
  void ShowArrows(bool hoaVang, bool show);
  bool CheckHadCellId(int cId) const;
  void AddCellId(int cId) { cellIds.push_back(cId); }
  void MoveItemsToPanel();
  void DoneTrongHoa(ChauHoaItem* itemMove);
  void ItemDoneMove() override;
  void DoneTuoiNuoc(BinhNuocTarget* binhNuocTarget) override;
  void DoneGame();

 private:
  void ToSlot(ChauHoaItem* item, int slot);
};
