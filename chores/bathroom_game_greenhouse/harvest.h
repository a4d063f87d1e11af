// Harvest and plant (level 32, the greenhouse), in three stages: the ripe vegetables pulled out
// of the bed into the basket, which then slides away with them; seedlings from two bags planted
// in the bed's plots; each seedling watered with the can until it sprouts.
#pragma once
#include <functional>
#include <vector>

#include "chores/bathroom_game_greenhouse/watering_can.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/item_move.h"

// A plot of the bed; only a marker with its spray point.
class ThuHoachTarget : public C_Target {
 public:
  engine::Ref<engine::Transform> waterPsPoint;
};

// A ripe vegetable, pulled with a puff of soil and dropped in the basket.
class ThuHoachItem : public ItemMove {
 public:
  ThuHoachItem() { itemName = "ThuHoach_Item"; }
  engine::Ref<engine::ParticleSystem> dustPs;

  void StartGame(bool isMove, IItemDoneMove* doneMove, bool arrowTarget) override;
  using ItemMove::StartGame;

 protected:
  void OnGrab() override;
  void OnHit(const engine::RaycastHit& hit) override;
};

class MamItem : public ItemMove {
 public:
  MamItem() { itemName = "MamItem"; }
  engine::vec3 startBoxSize{0.8f, 0.8f, 0.2f};
  engine::vec3 endBoxSize{1.2f, 1.2f, 0.2f};
  engine::Ref<engine::Transform> nayMamTf;
  engine::Ref<engine::ParticleSystem> dustPs;
  engine::Ref<engine::Transform> waterPsPoint;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<ThuHoachTarget> thuHoachTarget;
  bool planted = false;  // its plot was taken for it

  void OnCreated() override;
  void ActiveGame() override;
  void StartGame();
  using ItemMove::StartGame;
  void OnCompleteReturn() override;
  void OnCompleteUsed() override;
  void NayMam();
  // Only a plot nobody has taken.
  RayProbe DropProbe() const override;

 protected:
  void OnGrab() override;
  void OnLetGo() override;
  void OnHit(const engine::RaycastHit& hit) override;

 private:
  void SetBox(engine::vec3 size);
};

// The basket.
class Ro : public engine::Behaviour {
 public:
  engine::vec3 firstLocalPos{0};
  void Awake() override { firstLocalPos = transform()->localPosition(); }
  void StartGame(std::function<void()> comp);
  void GoOut(std::function<void()> comp);
};

// A seed bag.
class TuiMam : public engine::Behaviour {
 public:
  std::vector<engine::Ref<MamItem>> mamItems;
  engine::vec3 startLocalPos{0};
  std::vector<engine::Ref<MamItem>> listMam;  // still in the bag

  void Awake() override { startLocalPos = transform()->localPosition(); }
  void ActiveGame();
  void StartGame();
  void RemoveMamItem(MamItem* item);
  void GoOut();
};

class ThuHoachManager : public LevelsManagerBase, public IItemDoneMove, public IDoneTuoiNuoc {
 public:
  static engine::Ref<ThuHoachManager> instance;
  std::vector<engine::Ref<engine::Transform>> cuTargetTgs;  // spots in the basket
  std::vector<engine::Ref<ThuHoachItem>> items;
  engine::Ref<Ro> ro;
  engine::Ref<TuiMam> tuiMamCarot, tuiMamCuCai;
  engine::Ref<engine::Transform> mamTargetsTf;
  std::vector<engine::Ref<ThuHoachTarget>> mamTargets;
  engine::Ref<BinhNuoc> binhNuoc;
  engine::Ref<engine::ParticleSystem> starBustPs;
  std::vector<engine::Ref<ThuHoachTarget>> mamTargetList;  // free plots
  std::vector<engine::vec3> cuTgs;                         // free basket spots
  int itemCnt = 0;
  std::vector<engine::Ref<MamItem>> mamItems;  // watered

  void Awake() override { instance = this; }
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;
  bool HasPosItem() const { return !cuTgs.empty(); }
  engine::vec3 GetPosItem();
  void ShowArrow(bool on);
  bool HasMamTarget(const C_Target* mamTarget) const;
  void TrongMam(ThuHoachTarget* mamTarget, MamItem* mamItem);
  void DoneTuoiNuoc(BinhNuocTarget* binhNuocTarget) override;
  void DoneGame();
};
