// The loft-table chore's rules: the lid's fold times, the hand picture of the picked character,
// a tool that stays mirrored through a missed drop and through its landing squash, and lists too
// short for what the chore reads from them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "chores/bedroom_loft_rooftop/c_instrument_mover.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_cap.h"
#include "chores/bedroom_loft_rooftop/c_table_loft_mananger.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "foundation/dressing_data.h"
#include "foundation/player_data.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class TableLoft : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_TableLoftMananger*>(DevLevel::Start("tableLoft"));
    ASSERT_NE(m, nullptr);
    cap = m->c_cap.get();
  }
  vec3 Lid() const { return cap->transform()->position() + vec3(0, -1, 0); }
  C_InstrumentMover* OnTheArm() const {
    for (auto& t : m->c_instrument)
      if (t->_activ) return t.get();
    return nullptr;
  }
  C_InstrumentMover* OpenAndWaitForTool() {
    w.Tap(Lid());
    return w.WaitUntil([&] { return OnTheArm() != nullptr; }, 4) ? OnTheArm() : nullptr;
  }
  static vec3 Compartment(const C_InstrumentMover* t) {
    return t->c_target->transform()->parent()->position();
  }
  World w;
  C_TableLoftMananger* m = nullptr;
  C_Cap* cap = nullptr;
};

// Open: folds flat in 1/1.5 s, shows the open picture, unfolds in 1/2 s, then the hand comes.
// Shut: the rates the other way round, then the level is won.
TEST_F(TableLoft, TheLidFoldsOverInAboutOneAndAThirdSeconds) {
  struct Phase {
    const char* what;
    float flat, done;  // seconds from the tap
  };
  for (const Phase& p : {Phase{"open", 1 / 1.5f, 1 / 1.5f + 1 / 2.0f},
                         Phase{"shut", 1 / 2.0f, 1 / 2.0f + 1 / 1.5f}}) {
    SCOPED_TRACE(p.what);
    const bool opening = std::string(p.what) == "open";
    if (!opening) {
      for (auto& t : m->c_instrument) t->gameObject()->SetActive(false);
      m->_count = 0;
      cap->ActivCap();
    }
    const SpriteRef before = cap->mh_capSpriteRenderer->sprite;
    w.Tap(Lid());
    EXPECT_FALSE(cap->GetComponent<BoxCollider>()->enabled) << "no second tap meanwhile";
    float at = 0, turned = -1;
    auto finished = [&] {
      return opening ? m->IsRoutineRunning("IEActivHand") || OnTheArm()
                     : PlayerData::IsDoneLevel(E_Level::tableLoft);
    };
    while (!finished() && at < 3) {
      w.Frames(1);
      at += Time::deltaTime;
      if (turned < 0 && cap->mh_capSpriteRenderer->sprite != before) turned = at;
    }
    EXPECT_NEAR(turned, p.flat, 0.05f);
    EXPECT_NEAR(at, p.done, 0.05f);
    EXPECT_NEAR(cap->transform()->localScale().y, cap->ac_moveCap.Evaluate(0), 0.05f);
  }
}

struct Picked {
  const char* stored;
  const char* hand;  // the character whose hand shows; "" for the layout's own picture
};
void PrintTo(const Picked& p, std::ostream* os) { *os << '"' << p.stored << '"'; }
class HandPicture : public TableLoft, public ::testing::WithParamInterface<Picked> {};

TEST_P(HandPicture, OfThePickedCharacterOrAsLaidOut) {
  auto* arm = m->mh_hand->GetComponent<SpriteRenderer>();
  const SpriteRef laidOut = arm->sprite;
  Prefs::SetString(DressingData::PickedKey(DessingType::Character), GetParam().stored);
  m->BeginGame();
  SpriteRef expected = laidOut;
  for (const CharHand& h : m->handSprites->charHands)
    if (EnumName(h.characterType) == std::string(GetParam().hand)) expected = h.sp;
  EXPECT_EQ(arm->sprite, expected);
  EXPECT_EQ(*GetParam().hand == 0, arm->sprite == laidOut);
}

INSTANTIATE_TEST_SUITE_P(Characters, HandPicture,
                         ::testing::Values(Picked{"Kitten", "Kitten"}, Picked{"Rabbit", "Rabbit"},
                                           Picked{"", ""}, Picked{"kitten", ""},
                                           Picked{"Dragon", ""}));

// Let go over nothing it glides back to the arm mirrored and stays so; taken again it is held
// at 1.5 times its size, unmirrored.
TEST_F(TableLoft, AMissedToolComesBackMirrored) {
  C_InstrumentMover* t = OpenAndWaitForTool();
  ASSERT_NE(t, nullptr);
  const vec3 home = t->_usedPos;
  w.Press(t->transform()->position());
  w.MoveTo({-2, 3.5f, 0}, 8);
  w.Release();
  EXPECT_EQ(t->transform()->localScale(), vec3(-1, 1, 1));
  ASSERT_TRUE(w.WaitUntil([&] { return t->_activ; }, 1));
  EXPECT_NEAR(t->transform()->position().x, home.x, 1e-4f);
  EXPECT_NEAR(t->transform()->position().y, home.y, 1e-4f);
  EXPECT_EQ(t->transform()->localScale(), vec3(-1, 1, 1));
  EXPECT_EQ(m->_count, 4);
  w.Press(t->transform()->position());
  EXPECT_EQ(t->transform()->localScale(), t->firstScale * 1.5f);
  w.Release();
}

// The landing squash of a mirrored tool keeps it mirrored: its x scale never turns through 0.
TEST_F(TableLoft, ALandedToolStaysMirroredThroughItsSquash) {
  C_InstrumentMover* t = OpenAndWaitForTool();
  ASSERT_NE(t, nullptr);
  w.Press(t->transform()->position());
  w.MoveTo(Compartment(t), 8);
  w.Release();
  ASSERT_TRUE(w.WaitUntil([&] { return !t->IsRoutineRunning("IEUsed"); }, 1));
  float widest = -2, narrowest = 0, lowest = 2;
  for (int f = 0; f < 60; ++f) {
    const vec3 s = t->transform()->localScale();
    widest = std::max(widest, s.x);
    narrowest = std::min(narrowest, s.x);
    lowest = std::min(lowest, s.y);
    w.Frames(1);
  }
  EXPECT_LT(widest, -0.99f) << "turned through 0";
  EXPECT_GT(narrowest, -1.01f);
  EXPECT_NEAR(lowest, 0.9f, 0.02f) << "the squash happened";
  EXPECT_EQ(t->transform()->localScale(), vec3(-1, 1, 1));
  EXPECT_EQ(t->transform()->parent(), t->c_target->transform());
}

// A lid with one picture: an error names it, the chore reads nothing past the list and goes on.
TEST_F(TableLoft, ALidShortOfItsOpenPictureIsNamed) {
  cap->ms_capSprite.resize(1);
  m->BeginGame();
  EXPECT_NE(OpenAndWaitForTool(), nullptr) << "the chore goes on";
  bool named = false;
  for (const LogLine& l : Log::Captured())
    named |=
        l.level == LogLevel::Error && l.text.find("C_Cap.ms_capSprite has 1") != std::string::npos;
  EXPECT_TRUE(named);
}

// No tools: an error, and the lid asks to be shut at once (no soft lock); shut, it is won.
TEST_F(TableLoft, ABoxWithoutToolsIsNamedAndCanBeShut) {
  m->c_instrument.clear();
  m->BeginGame();
  w.Tap(Lid());
  ASSERT_TRUE(w.WaitUntil([&] { return cap->_doneWork; }, 2));
  EXPECT_GE(Log::Count(LogLevel::Error), 1);
  w.Tap(Lid());
  EXPECT_TRUE(w.WaitUntil([] { return PlayerData::IsDoneLevel(E_Level::tableLoft); }, 2));
}

}  // namespace
