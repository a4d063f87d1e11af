// C_TragetPictures: the wall of empty frames in the pictures chore. It glides in, opens its
// frames one by one and shifts one frame spacing after every picture hung; at the end it
// glides home.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class C_TragetPictures : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> mh_targetCollider;  // the frames, in wall order
  engine::AnimationCurve ac_work;  // the wall's local x over t; both keys rewritten
  float _pos = 0;                  // the local x it heads for
  int _count = 0;                  // the last frame opened
  float startX = 0;
  float disX = 0;  // the frame spacing

  static constexpr float kMoveRate = 1;
  static constexpr float kHomeRate = 0.5f;
  static constexpr float kShiftDelay = 0.4f;

  void Awake() override;
  void StarGame();
  void MoveTarget();     // one spacing on, 0.4 s from now
  void EnableCollide();  // the next frame opens
  void DoneGame();       // home

 private:
  void Open(int frame, bool open);
  engine::Routine Glide(float rate);
  engine::Routine IEMove();
  engine::Routine IEDelayedMove();
  engine::Routine IEDoneGame();
};
