// C_Tum_TableTea_ObjectMove: a chair, a tablecloth or a tea thing of the rooftop tea corner.
// It may wear three pictures (resting, held, placed); once placed it can no longer be touched,
// its shadow shows and it may move under a new parent. Its manager can also lay it out at rest
// without letting it be taken (ShowFirstObjectMove).
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/tum_mover.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/receiver.h"

class C_Tum_TableTea_ObjectMove : public TumMover {
 public:
  Receiver<ITumCount> c_Tum_CleanTableTeaManager;
  engine::Ref<engine::GameObject> mh_shadow;  // shown once placed; may be unset
  engine::Ref<engine::SpriteRenderer> mh_targetSpriteRenderer;
  engine::SpriteRef ms_sprite;
  engine::AnimationCurve usedZ;  // world z of the flight, when useZ; three keys added on creation
  bool useZ = false;
  std::vector<engine::SpriteRef> changeSprite;  // none, or 0 resting, 1 held, 2 placed
  engine::Ref<engine::SpriteRenderer> thisSprite;
  engine::Ref<engine::Transform> newParent;  // what it moves under once landed; may be unset

  void Awake() override;
  void StartGame(engine::GameObject* parenObj);            // placed, taken while it grows
  void ShowFirstObjectMove(engine::GameObject* parenObj);  // placed at rest, not taken

  static constexpr float kFlightRate = 1.2f;
  static constexpr float kFlightZ = -5;  // the depth of the flight's first three quarters

 protected:
  void OnGrab() override;
  const char* Tag() const override { return "Tum_TableTea"; }
  void OnPlaced() override;
  void OnFlying() override;
  void OnMissed() override;
  float FlightRate() const override { return kFlightRate; }
  void AimDepth() override;
  float FlightZ(float t, float startZ) const override;
  void OnFlightFrame(float t) override;
  void OnLanding() override;
  void OnLanded() override;
  void OnReturned() override { targetActive = false; }

 private:
  void Wear(size_t i);
  void ShowShadow(bool on);
  bool dropSounded_ = false;
};
