// The tea corner's rules on its own layout: the arm's picture by the picked character, a
// landing reported while vacuuming ignored, and the waits before each cloth can be taken (the
// basket's 0.7 s; the squash, 0.6 s, the basket's 1 s out and the arm's 0.7 s up).
#include <gtest/gtest.h>

#include <string>

#include "chores/bedroom_loft_rooftop/tea_table_manager.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "foundation/dressing_data.h"
#include "house/dev_level.h"
#include "tests/e2e/tum_vacuum_play.h"

using namespace engine;
using engine::testing::World;
using Item = C_Tum_TableTea_ObjectMove;

namespace {

class TeaTable : public ::testing::Test {
 protected:
  void Open() {
    m = dynamic_cast<C_Tum_CleanTableTeaManager*>(DevLevel::Start("TumTableTea"));
    ASSERT_NE(m, nullptr);
  }
  bool Place(Item* i) {
    if (!w.WaitUntil([&] { return i->_activ && !i->IsRoutineRunning("IEActivGame"); }, 5))
      return false;
    w.Press(i->transform()->position());
    w.MoveTo(i->c_target->transform()->position(), 8);
    w.Release();
    return w.WaitUntil([&] { return i->placed() && !i->IsRoutineRunning("IEUsed"); }, 2);
  }
  bool ToTheVacuum() {
    for (auto& c : m->c_Tum_ghe)
      if (!Place(c.get())) return false;
    return w.WaitUntil([&] { return m->steps().Is("vacuum") && m->vacuum->_activ; }, 3);
  }
  World w;
  C_Tum_CleanTableTeaManager* m = nullptr;
};

TEST_F(TeaTable, TheArmWearsThePickedCharactersPicture) {
  struct Case {
    const char* character;
    const char* fill;
  };
  for (const Case& c :
       {Case{"Bear", "#A8743F"}, Case{"Panda", "#F5F5F5"}, Case{"Shiba", "#E8A25B"}}) {
    ASSERT_TRUE(DressingData::SetPickedCharacter(c.character));
    Open();
    auto* r = m->mh_arm->GetComponent<SpriteRenderer>();
    EXPECT_NE(r->sprite->name.find(c.fill), std::string::npos) << c.character;
    EXPECT_FLOAT_EQ(m->mh_arm->transform()->localPosition().y,
                    C_Tum_CleanTableTeaManager::kArmDown);
  }
}

TEST_F(TeaTable, ALandingReportedWhileVacuumingIsIgnored) {
  Open();
  ASSERT_TRUE(ToTheVacuum());
  m->AddCount();
  w.Frames(2);
  EXPECT_EQ(m->numberQuest, 1);
  EXPECT_TRUE(m->steps().Is("vacuum"));
  EXPECT_EQ(m->_countGhe, 0);
}

TEST_F(TeaTable, EachClothWaitsForTheBasketOrTheArm) {
  Open();
  ASSERT_TRUE(ToTheVacuum());
  ASSERT_TRUE(
      tum_vacuum_play::SuckAway(w, m->vacuum.get(), tum_vacuum_play::SpotsUnder(m->mudsTf.get())));
  ASSERT_TRUE(w.WaitUntil([&] { return m->numberQuest == 2; }, 0.1f));
  Item* dirty = m->c_Tum_khantraiban[0].get();
  Item* clean = m->c_Tum_khantraiban[1].get();
  w.Advance(0.65f);
  EXPECT_FALSE(dirty->_activ);  // the basket is still coming in
  w.Advance(0.1f);
  EXPECT_TRUE(dirty->_activ);
  EXPECT_NEAR(m->gioban->transform()->localPosition().x, C_Tum_CleanTableTeaManager::kBasketIn,
              1e-4f);
  ASSERT_TRUE(Place(dirty));
  w.Advance(2.25f);  // 0.6 s, the basket out in 1 s, the arm up in 0.7 s: not yet
  EXPECT_FALSE(clean->_activ);
  EXPECT_LT(m->mh_arm->transform()->localPosition().y, C_Tum_CleanTableTeaManager::kArmUp);
  w.Advance(0.15f);
  EXPECT_TRUE(clean->_activ);
  EXPECT_FLOAT_EQ(m->mh_arm->transform()->localPosition().y, C_Tum_CleanTableTeaManager::kArmUp);
  EXPECT_TRUE(m->tagetKhanSach->activeSelf());
  ASSERT_TRUE(Place(clean));
  w.Advance(0.6f);
  EXPECT_EQ(m->numberQuest, 3);  // the arm goes down first, 0.7 s
  w.Advance(0.15f);
  EXPECT_EQ(m->numberQuest, 4);
}

}  // namespace
