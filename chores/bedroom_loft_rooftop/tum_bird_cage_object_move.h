// C_TumBirdCage_ObjectMove: a piece of trash in the bird cage. It takes touches from its
// placing on, while it still grows; held, it comes nearer and the trash can swings into view;
// dropped into the can it flies in, the can goes back and the piece is gone.
#pragma once
#include "chores/bedroom_loft_rooftop/tum_mover.h"
#include "chores/bedroom_loft_rooftop/tum_trash_view.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/receiver.h"

class C_TumBirdCage_ObjectMove : public TumMover {
 public:
  Receiver<ITumCount> cageManager;
  engine::Ref<Tum_TrashView> mh_trashcan;
  engine::Ref<engine::SpriteRenderer> mh_targetSpriteRenderer;  // the ghost in the can
  engine::SpriteRef ms_sprite;  // the ghost's picture; its size is the collider's
  float firstZ = 0;             // local z before the press

  void Awake() override;
  void StartGame(engine::GameObject* parenObj);

  static constexpr float kFlightRate = 1.2f;
  static constexpr float kNearer = 2;

 protected:
  void OnGrab() override;
  const char* Tag() const override { return "Tum_Bird_Trash"; }
  void OnMissed() override;
  float FlightRate() const override { return kFlightRate; }
  void OnLanding() override;
  void OnLanded() override;
};
