// The washing-machine chore (level 24, the bathroom). Each dirty garment goes into the drum;
// a tap closes the door; a tap on the start button runs the wash: the machine shakes, water
// splashes, the drum turns, and 2 s later every garment in the drum is clean and the level won.
//   WashingMachineManager  counts the garments in
//   MayGiat                the door (tap to close)
//   MayGiatButton          the start button and the wash
//   MayGiatClother         a garment's dirty and clean pictures
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/i_item_done_move.h"
#include "house/toolkit/item_move.h"

class MayGiatClother : public engine::Behaviour {
 public:
  engine::SpriteRef ban;   // dirty
  engine::SpriteRef sach;  // clean
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  void Awake() override;
  void ActiveGame();  // the dirty picture, in the layout's grubby tint
  void GiatXong();    // the clean picture, untinted

 private:
  engine::Color dirtyTint_ = engine::Color::white();
};

class MayGiatButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> closetherParent;  // the drum; the garments land in it
  engine::Ref<engine::Transform> mayGiatParent;    // the machine, shaking while it washes
  engine::Ref<engine::ParticleSystem> waterPs;
  bool active = false;

  void Awake() override;
  void OnDisable() override;  // the chore left: the running sound stops
  void ActiveGame();
  void StartGame();
  void OnMouseDown() override;

  static constexpr float kWash = 2;  // seconds from the tap to the clean garments

 private:
  engine::Routine IEDrum();
  engine::Routine IEDone();
  void StopRunning();
  bool running_ = false;  // this button put the running sound on the keep voice
};

class MayGiat : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> cua1;  // the open door
  engine::Ref<engine::Transform> cua2;  // the closed door
  engine::Ref<MayGiatButton> mayGiatButton;
  engine::vec3 firstLocalPosCua1{0};
  bool active = false;

  void Awake() override;
  void ActiveGame();
  void StartGame();  // the door takes a tap, with an arrow on it
  void CloseDoor();
  void OnMouseDown() override;

 private:
  engine::Routine IECloseDoor();
};

class WashingMachineManager : public LevelsManagerBase, public IItemDoneMove {
 public:
  static engine::Ref<WashingMachineManager> instance;

  std::vector<engine::Ref<ItemMove>> itemMoves;  // the garments
  engine::Ref<MayGiat> mayGiat;
  int itemCnt = 0;  // garments still outside the drum

  void Awake() override;
  void OnDestroy() override;
  void StartGame() override;
  void ItemDoneMove() override;  // the last garment in arms the door
  void DoneGame();               // from the start button, after the wash: the win
};
