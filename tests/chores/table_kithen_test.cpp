// The kitchen-table chore's rules: the sixteen single-precision wipes of a stain and the puff
// of its kind, the one counter (pieces, then stains), the salver's bounce for pieces only, a
// piece taken while it scales in, and the rag's wobble turning back to where it started.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "chores/kitchen_room_cabinet/c_table_kithen_mananger.h"
#include "chores/kitchen_room_cabinet/c_table_kithen_tools.h"
#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

namespace {

class Table : public ::testing::Test {
 protected:
  void SetUp() override {
    m = dynamic_cast<C_TableKithenMananger*>(DevLevel::Start("tableKithen"));
    ASSERT_NE(m, nullptr);
  }
  World w;
  C_TableKithenMananger* m = nullptr;
};

TEST_F(Table, AStainClearsOnItsSixteenthWipe) {
  C_MudKithen* s = m->c_mud[0].get();
  int id = -1;
  for (int i = 1; i <= 15; ++i) ASSERT_FALSE(s->Used(id)) << i;
  EXPECT_EQ(id, s->_id);
  EXPECT_EQ(s->_color.a, 0.24999984f);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  EXPECT_TRUE(s->Used(id));
  EXPECT_EQ(s->_color.a, 0.19999984f) << "single precision";
  EXPECT_FALSE(s->gameObject()->activeSelf());
  EXPECT_EQ(m->_count, 5 - 1) << "counted on the one counter";
}

struct Kind {
  int id;
  int pool;  // 1 ketchup, 2 coffee, 3 water, 0 none
};
void PrintTo(const Kind& k, std::ostream* os) { *os << "kind " << k.id; }
class StainKinds : public Table, public ::testing::WithParamInterface<Kind> {};

// One accepted rag step over a stain of each kind: the puff comes from that kind's pool.
TEST_P(StainKinds, PuffFromTheirOwnPool) {
  for (auto& d : m->c_dishes) d->gameObject()->SetActive(false);
  C_RegKithen* rag = m->c_regKithen.get();
  rag->ActivGame();
  ASSERT_TRUE(w.WaitUntil([&] { return rag->_activ; }, 2));
  C_MudKithen* s = m->c_mud[0].get();
  s->_id = GetParam().id;
  const vec3 at = s->transform()->position();
  w.Press(rag->transform()->position());
  w.MoveTo({at.x, at.y, 0}, 1);
  EXPECT_LT(s->_color.a, 1);
  Dusts* pools[] = {rag->dust1.get(), rag->dust2.get(), rag->dust_water.get()};
  for (int k = 1; k <= 3; ++k) {
    bool playing = false;
    for (auto& p : pools[k - 1]->particles) playing |= p->isPlaying();
    EXPECT_EQ(playing, GetParam().pool == k) << "pool " << k;
  }
  w.Release();
}

INSTANTIATE_TEST_SUITE_P(Kinds, StainKinds,
                         ::testing::Values(Kind{1, 1}, Kind{2, 2}, Kind{3, 3}, Kind{0, 0},
                                           Kind{4, 0}));

// Pieces count down to 0 and bounce the salver; the last piece calls the rag in; the stains
// count on to -4 without a bounce; the fourth ends the level, whatever the number of pieces.
TEST_F(Table, OneCounterForPiecesAndStains) {
  w.Advance(1);
  const vec3 rest = m->khayTf->localScale();
  for (int c = 5; c >= 1; --c) {
    m->AddCount(0);
    EXPECT_EQ(m->_count, c - 1);
    w.Frames(3);
    EXPECT_NE(m->khayTf->localScale(), rest) << "bounces for a piece";
    w.Advance(0.9f);
    EXPECT_EQ(m->khayTf->localScale(), rest);
  }
  EXPECT_TRUE(w.WaitUntil([&] { return m->c_regKithen->_activ; }, 1)) << "the rag slid in";
  for (int c = 0; c >= -3; --c) {
    EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::tableKithen));
    m->AddCount(0);
    w.Frames(3);
    EXPECT_EQ(m->khayTf->localScale(), rest) << "no bounce for a stain";
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::tableKithen));
  EXPECT_FALSE(m->c_regKithen->_activ);
  m->AddCount(0);  // a fifth stain: nothing more
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
}

// Taken in the first frame after the start, the piece keeps its held size: the scale-in stops.
TEST_F(Table, APieceTakenWhileItScalesInStaysHeldSize) {
  C_Dishes_3* d = m->c_dishes[0].get();
  w.Frames(1);
  ASSERT_TRUE(d->_activ);
  w.Press(d->transform()->position());
  w.Frames(20);
  EXPECT_NEAR(d->transform()->localScale().x, d->firstScale.x * 1.5f, 1e-5f);
  w.Release();
  EXPECT_EQ(d->transform()->localScale(), d->firstScale);
}

// The rag's wobble turns it to -25 degrees and swings; half a second after the last hit it
// turns back to the rotation it had when it was called in.
TEST_F(Table, TheRagTurnsBackToItsStartingRotation) {
  for (auto& d : m->c_dishes) d->gameObject()->SetActive(false);
  C_RegKithen* rag = m->c_regKithen.get();
  rag->transform()->SetLocalEulerAngles({0, 0, 10});
  rag->ActivGame();
  ASSERT_TRUE(w.WaitUntil([&] { return rag->_activ; }, 2));
  const vec3 at = m->c_mud[1]->transform()->position();
  w.Press(rag->transform()->position());
  w.MoveTo({at.x - 0.3f, at.y, 0}, 1);
  w.MoveTo({at.x + 0.3f, at.y, 0}, 1);
  EXPECT_TRUE(rag->isRotating);
  w.Advance(0.3f);
  EXPECT_NEAR(rag->transform()->localEulerAngles().z, 360 - 25, 8) << "near -25, swinging";
  w.Advance(0.5f);
  EXPECT_FALSE(rag->isRotating);
  w.Advance(0.25f);
  EXPECT_NEAR(rag->transform()->localEulerAngles().z, 10, 0.05f);
  w.Release();
}

}  // namespace
