// Easing table: every curve runs from 0 to 1, the in and out forms mirror each other, and a
// few hand-worked midpoints.
#include "engine/core/ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(Ease, EveryCurveRunsFromZeroToOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6) << EnumName(e);
    EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6) << EnumName(e);
    EXPECT_EQ(EaseValue(e, -1), EaseValue(e, 0)) << EnumName(e);  // clamped
    EXPECT_EQ(EaseValue(e, 2), EaseValue(e, 1)) << EnumName(e);
    // No jumps: small steps of t make small steps of the value.
    for (int k = 0; k < 1000; ++k) {
      float a = EaseValue(e, k / 1000.0f), b = EaseValue(e, (k + 1) / 1000.0f);
      ASSERT_LT(std::abs(b - a), 0.05f) << EnumName(e) << " at " << k / 1000.0f;
    }
  }
}

TEST(Ease, InAndOutMirrorAndInOutMeetHalfway) {
  // Table order: In, Out, InOut for each family after Linear.
  for (int i = 1; i + 2 < kEaseCount; i += 3) {
    Ease in = static_cast<Ease>(i), out = static_cast<Ease>(i + 1), both = static_cast<Ease>(i + 2);
    EXPECT_NEAR(EaseValue(both, 0.5f), 0.5f, 1e-5) << EnumName(both);
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
      EXPECT_NEAR(EaseValue(in, t), 1 - EaseValue(out, 1 - t), 1e-5) << EnumName(in) << " " << t;
      EXPECT_NEAR(EaseValue(both, t), 1 - EaseValue(both, 1 - t), 1e-5)
          << EnumName(both) << " " << t;
    }
  }
}

TEST(Ease, HandWorkedPoints) {
  struct P {
    Ease e;
    float t, v;
  } points[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::OutSine, 1.0f / 3, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InBack, 0.5f, -0.0876975f},  // dips below 0 before it goes
      {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots 1 before it settles
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 1 / 2.75f, 1},  // the first bounce touches the ground
  };
  for (const P& p : points) EXPECT_NEAR(EaseValue(p.e, p.t), p.v, 1e-5) << EnumName(p.e);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}
