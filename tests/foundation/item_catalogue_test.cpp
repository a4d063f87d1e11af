// The generic item catalogue of the base layer.
#include "foundation/item_catalogue.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"

// Checks catalogue items both as plain values and as stored state, with a test World standing up
// the services they use. The first test fills a list by hand, derives ids from names, then lets
// the current pick and the unlock filters work on the same shared items, so the order of its steps
// matters. The second writes a trial end through one item and reads it back through another with
// the same id.
TEST(ItemCatalogue, UpgradeValuesAndCurrentPick) {
  engine::testing::World w;
  UpgradeItem u;
  u.SetCurrentLevel(3);
  EXPECT_EQ(u.price(), 1300);
  EXPECT_FLOAT_EQ(u.currentValue(), 256);
  EXPECT_FLOAT_EQ(u.nextValue(), 258);
  EXPECT_FLOAT_EQ(u.changedValue(), 2);
  EXPECT_EQ(u.rewardPoint(), 150);

  ItemDatas<ItemData> cat;
  for (const char* n : {"Red Hat-2", "Blue Hat ", "Cap"}) {
    auto i = std::make_shared<ItemData>();
    i->name = n;
    cat.list.push_back(i);
  }
  cat.list[1]->unlock = static_cast<CurrencyType>(3);  // some other unlock kind
  // Letters are lowered, and spaces and hyphens become underscores without trimming, which is why
  // "Blue Hat " keeps its trailing underscore.
  cat.UpdateIdByName();
  EXPECT_EQ(cat.list[0]->id, "red_hat_2");
  EXPECT_EQ(cat.list[1]->id, "blue_hat_");
  auto cur = cat.current();
  EXPECT_EQ(cur, cat.list[0]) << "nothing owned: the first item";
  EXPECT_TRUE(cur->isOwner && cur->isSelected);
  cat.list[0]->isUnlocked = true;
  EXPECT_EQ(cat.GetNotUnlockedBy(CurrencyType::Soft, false), cat.list[1])
      << "Soft accepts any kind";
  EXPECT_EQ(cat.GetNotUnlockedBy(CurrencyType::Level, false), cat.list[2]);
  EXPECT_EQ(cat.saveList().size(), 1u);
}

TEST(ItemCatalogue, TrialTimeIsStoredAsTicks) {
  engine::testing::World w;
  ItemData d;
  d.id = "skin_7";
  d.SetTimeTrial(engine::Clock::LocalNow() + 60);
  EXPECT_TRUE(d.isTrial());
  // A new object holds nothing of d, so the value can only come from storage keyed by the id.
  ItemData again;
  again.id = "skin_7";
  EXPECT_EQ(again.timeTrial(), engine::Clock::LocalNow() + 60);
  w.Advance(61);
  EXPECT_FALSE(again.isTrial());
}
