// C_Level: one spot of the house, the door to one chore. It shows a dirty picture until its
// chore is won and a clean one afterwards; while its room's character points at it, it
// sparkles. A tap on a dirty spot opens its chore through the level controller.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "foundation/level_ids.h"

class C_Player;

class C_Level : public engine::Behaviour {
 public:
  E_Level e_level = E_Level::start;
  engine::Ref<C_Player> c_player;
  std::vector<engine::Ref<engine::GameObject>> mh_level;  // [0] dirty picture, [1] clean picture
  engine::Ref<engine::Transform> highLightTf;             // optional; its first child sparkles
  int _idLevel = 0;  // 1 to 4 within the room; the pointing slot
  engine::Ref<engine::Transform> mc_trans;
  bool _clean = false;
  bool clicked = false;  // a tap was accepted: its chore is opening
  engine::Ref<engine::ParticleSystem> hightLightPs;

  void Awake() override;
  void OnDisable() override;
  void OnMouseUpAsButton() override;  // ActiveLevel

  void StartGame();  // dirty picture, not clean, not clicked
  bool IsDone() const;
  void Clear(bool inGame);  // clean picture; with inGame a star burst with its chime
  void f_ActivAnimation();
  void f_DiactivAnimation();
  // A tap: refused over the UI, before the start slide ends, during a change of state or a
  // room completion, and on a clean or already clicked spot.
  void ActiveLevel();

 private:
  void Show(bool clean);
};
