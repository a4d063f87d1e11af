// Animation curves and gradients: Hermite evaluation, key editing, layout reading.
#include "engine/core/curve.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/field_codec.h"
#include "engine/core/type_registry.h"
#include "engine/testing/world.h"

using namespace engine;
using nlohmann::json;

namespace {

TEST(Curve, HermiteMatchesHandWorkedPoints) {
  // Segment 1 spans 2 s, so its slopes are scaled by 2; segment 2 spans 1 s.
  AnimationCurve c({Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 3), Keyframe(3, 0, 0, 0)});
  struct P {
    float t, v;
  } points[] = {
      {0, 0},     {0.5f, 0.8125f},  // s = .25: h10·4 + h01·1 + h11·(−2)
      {1, 1.25f},                   // s = .5: .125·4 + .5·1 + (−.125)·(−2)
      {2, 1},     {2.5f, 0.875f},   // s = .5: .5·1 + .125·3 + 0
      {3, 0},
  };
  for (const P& p : points) EXPECT_NEAR(c.Evaluate(p.t), p.v, 1e-5) << "t " << p.t;
  // Flat tangents: the smoothstep the movers rely on, a + (b − a)(3s² − 2s³).
  AnimationCurve flat({Keyframe(1, 2), Keyframe(3, 6)});
  EXPECT_NEAR(flat.Evaluate(1.5f), 2 + 4 * (3 * 0.0625f - 2 * 0.015625f), 1e-5);
  EXPECT_NEAR(flat.Evaluate(2), 4, 1e-5);
  EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1, 1e-5);
}

TEST(Curve, HoldsTheEndValuesOutsideItsKeys) {
  AnimationCurve c({Keyframe(0.2f, 3, 5, 5), Keyframe(0.8f, -1, 5, 5)});
  EXPECT_EQ(c.Evaluate(-10), 3);
  EXPECT_EQ(c.Evaluate(0.2f), 3);
  EXPECT_EQ(c.Evaluate(0.8f), -1);
  EXPECT_EQ(c.Evaluate(5), -1);
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
  EXPECT_EQ(AnimationCurve({Keyframe(1, 7)}).Evaluate(0), 7);
}

TEST(Curve, MoveKeyReplacesInPlace) {
  AnimationCurve c({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)});
  // What a mover does: first key at the item, last at the goal, apex rewritten.
  EXPECT_EQ(c.MoveKey(0, Keyframe(0, 3)), 0);
  EXPECT_EQ(c.MoveKey(2, Keyframe(1, 7)), 2);
  EXPECT_EQ(c.Evaluate(0), 3);
  EXPECT_EQ(c.Evaluate(1), 7);
  EXPECT_EQ(c.Evaluate(0.5f), 1);
  // A key moved past its neighbour stays at its index: no re-sorting.
  EXPECT_EQ(c.MoveKey(1, Keyframe(2, 5)), 1);
  EXPECT_EQ(c[1].time, 2);
  EXPECT_EQ(c[2].time, 1);
  EXPECT_EQ(c.MoveKey(3, Keyframe(4, 4)), -1);
  EXPECT_EQ(c.MoveKey(-1, Keyframe(4, 4)), -1);
  EXPECT_EQ(c.length(), 3);
}

TEST(Curve, AddKeySmoothsFromItsNeighbours) {
  AnimationCurve c({Keyframe(0, 0), Keyframe(2, 4)});
  EXPECT_EQ(c.AddKey(1, 1), 1);
  EXPECT_EQ(c[1].inTangent, 2);  // (4 − 0) / (2 − 0)
  EXPECT_EQ(c[1].outTangent, 2);
  EXPECT_EQ(c.AddKey(1, 9), -1);  // a key already sits there
  EXPECT_EQ(c.AddKey(3, 4), 3);   // at the end: towards its only neighbour
  EXPECT_EQ(c[3].inTangent, 0);
  EXPECT_EQ(c.AddKey(-1, 2), 0);
  EXPECT_EQ(c[0].outTangent, -2);
  EXPECT_EQ(c[1].time, 0);  // the others kept their tangents and order
  EXPECT_EQ(c[1].outTangent, 0);
  // AddKey(key) keeps its tangents and the time order; RemoveKey takes one out.
  EXPECT_EQ(c.AddKey(Keyframe(0.5f, 1, 7, 8)), 2);
  EXPECT_EQ(c[2], Keyframe(0.5f, 1, 7, 8));
  c.RemoveKey(2);
  EXPECT_EQ(c.length(), 5);
  EXPECT_EQ(c[2].time, 1);
}

struct CurveHolder : public Behaviour {
  AnimationCurve curve;
  Gradient gradient;
};
ENGINE_COMPONENT(CurveHolder, curve, gradient);

TEST(Curve, EachCopyIsItsOwn) {
  engine::testing::World w;
  auto* a = GameObject::Create("a")->AddComponent<CurveHolder>();
  a->curve = AnimationCurve::Linear(0, 0, 1, 1);
  auto* b = Instantiate(a);
  b->curve.MoveKey(1, Keyframe(1, 5));
  EXPECT_EQ(a->curve.Evaluate(1), 1);
  EXPECT_EQ(b->curve.Evaluate(1), 5);
}

TEST(Gradient, BlendsColourAndAlphaKeys) {
  Gradient g;
  g.colorKeys = {{Color(1, 0, 0), 0.25f}, {Color(0, 0, 1), 0.75f}};
  g.alphaKeys = {{1, 0}, {0, 1}};
  Color mid = g.Evaluate(0.5f);
  EXPECT_NEAR(mid.r, 0.5f, 1e-6);
  EXPECT_NEAR(mid.b, 0.5f, 1e-6);
  EXPECT_NEAR(mid.a, 0.5f, 1e-6);
  EXPECT_EQ(g.Evaluate(0), Color(1, 0, 0, 1));  // held before the first key
  EXPECT_EQ(g.Evaluate(1), Color(0, 0, 1, 0));  // and after the last
  EXPECT_EQ(g.Evaluate(-3), Color(1, 0, 0, 1));
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white());
}

class TestContext : public LoadContext {
 public:
  TestContext() {
    file = "test.json";
    objectPath = "root/item";
    field = "curve";
  }
  void DeferReference(const json&, const std::type_info&, bool (*)(Object*),
                      std::function<void(Object*)>) override {}
};

TEST(CurveFields, ReadFromLayouts) {
  TestContext ctx;
  AnimationCurve c;
  LoadField(json::parse("[[0, 0, 0, 2], [2, 1, -1, 3]]"), c, ctx);
  EXPECT_EQ(c.keys(), std::vector<Keyframe>({Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 3)}));
  LoadField(json::parse(R"({"keys": [[0, 1], [1, 2]]})"), c, ctx);
  EXPECT_EQ(c.keys(), std::vector<Keyframe>({Keyframe(0, 1), Keyframe(1, 2)}));
  Gradient g;
  LoadField(
      json::parse(R"({"colors": [["#FF0000", 0], ["#0000FF", 1]], "alphas": [[1, 0], [0.5, 1]]})"),
      g, ctx);
  ASSERT_EQ(g.colorKeys.size(), 2u);
  EXPECT_EQ(g.colorKeys[1].color, Color(0, 0, 1, 1));
  EXPECT_EQ(g.alphaKeys[1].alpha, 0.5f);
  EXPECT_NEAR(g.Evaluate(0.5f).a, 0.75f, 1e-6);
}

TEST(CurveFields, BadValuesFailNamingTheField) {
  const char* curves[] = {
      "3",                    // not a list
      "[[0, 1, 2]]",          // three numbers
      "[[0, \"a\"]]",         // not a number
      "[[1, 0], [0.5, 1]]",   // out of order
      "{\"key\": [[0, 1]]}",  // misspelt member
  };
  const char* gradients[] = {
      "[]",
      R"({"colors": [["#GG0000", 0]]})",
      R"({"colors": [["#FF0000", 2]]})",
      R"({"alphas": [[1, 0.5], [0, 0.25]]})",
      R"({"colours": []})",
  };
  TestContext ctx;
  for (const char* text : curves) {
    AnimationCurve c;
    try {
      LoadField(json::parse(text), c, ctx);
      ADD_FAILURE() << "accepted " << text;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("test.json: root/item, field curve"), std::string::npos)
          << e.what();
    }
  }
  for (const char* text : gradients) {
    Gradient g;
    EXPECT_THROW(LoadField(json::parse(text), g, ctx), LoadError) << text;
  }
}

}  // namespace
