// MovementExtend: launch values for ballistic jumps and the velocity along a quadratic curve.
// JumpDataExtend gives the offset from the start after t seconds of such a jump.
#pragma once
#include "engine/core/math.h"

struct JumpData {
  float gravity = 0;
  float initialVelocity = 0;
};

struct JumpData3D {
  engine::vec3 gravity{0};
  engine::vec3 initialVelocity{0};
};

class MovementExtend {
 public:
  // Up to height h in time t, coming down to p below the top.
  static JumpData CalculateJumpData(float h, float p, float t);
  // From start to end over the apex h above start under gravity g (negative); time is set to
  // the flight's duration.
  static JumpData3D CalculateJumpData(engine::vec3 start, engine::vec3 end, float h, float g,
                                      float& time);
  // From start to end in time t, bulging by offset on each axis.
  static JumpData3D CalculateJumpData(engine::vec3 start, engine::vec3 end, engine::vec3 offset,
                                      float t);
  // The derivative of the quadratic Bezier p0, p1, p2 at t (clamped to 0..1).
  static engine::vec3 CalculateQuadraticVelocity(float t, engine::vec3 p0, engine::vec3 p1,
                                                 engine::vec3 p2);
};

class JumpDataExtend {
 public:
  static engine::vec3 GetPositionAtTime(const JumpData3D& jumpData, float t) {
    return jumpData.initialVelocity * t + jumpData.gravity * (t * t / 2);
  }
  static float GetPositionAtTime(const JumpData& jumpData, float t) {
    return jumpData.initialVelocity * t + jumpData.gravity * (t * t / 2);
  }
};
