// The dressing rule shared by the dressing room, the house and the end screen: one combined skin
// from the picked items, with one kind replaced for a try-on; and the hand picture of the picked
// character that chores show.
#include <gtest/gtest.h>

#include "engine/core/loader.h"
#include "engine/core/resources.h"
#include "engine/render/skeleton.h"
#include "engine/testing/world.h"
#include "foundation/dressing_data.h"
#include "foundation/in_game_data.h"
#include "house/hand_sprites.h"
#include "house/spine_util.h"

using namespace engine;

namespace {

// Finds an item by id in the catalogue of one kind. An unknown id gives null, and the callers
// below dereference the result at once, so they may only ask for ids the catalogue holds.
std::shared_ptr<DressingData> Item(DessingType t, const std::string& id) {
  for (auto& d : InGameData::instance.GetDressingDatas(t))
    if (d->id == id) return d;
  return nullptr;
}

TEST(DressingRule, PickedItemsOneTryOnAndMissingPartsLeftBare) {
  engine::testing::World w;
  Skeleton sk(Resources::Load<SkeletonData>("Skeletons/Character"));
  DressingData::SetPickedCharacter("Shiba");
  DressingData::SetPicked(*Item(DessingType::Hat, "5"));
  DressingData::SetPicked(*Item(DessingType::Shirt, "2"));
  // The four strings go to BuildAnim in this order, one per kind; the four pointers are the
  // pictures expected in the slots afterwards.
  struct Case {
    const char* name;
    std::string charan, hatan, glassan, shirtan;
    const char *head, *hat, *glasses, *shirt;
  };
  // With Shiba, hat 5 and shirt 2 picked, trying on hat 1 changes the crown to a top hat and
  // leaves the dog's head and the shirt alone. Hat 99 has no part in the skeleton, so the hat slot
  // ends up bare and does not fall back to the picked hat 5.
  const Case cases[] = {
      {"the picked items", "", "", "", "", "emoji:🐕", "emoji:👑", "", "emoji:👔"},
      {"a hat tried on", "", "1", "", "", "emoji:🐕", "emoji:🎩", "", "emoji:👔"},
      {"glasses tried on", "", "", "3", "", "emoji:🐕", "emoji:👑", "emoji:🥽", "emoji:👔"},
      {"another character", "Bear", "", "", "", "emoji:🐻", "emoji:👑", "", "emoji:👔"},
      {"a part the skeleton lacks", "", "99", "", "", "emoji:🐕", "", "", "emoji:👔"},
  };
  // One skeleton is dressed again for every case, so a part left over from the case before would
  // show. The bear, for instance, must not keep the glasses tried on just before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpineUtil::BuildAnim(&sk, c.charan, c.hatan, c.glassan, c.shirtan);
    EXPECT_EQ(sk.skin()->name(), "character-combined");
    // A null picture becomes a question mark, which no case expects, so it fails instead of
    // passing for a bare slot.
    auto at = [&](const char* slot) {
      const std::string* p = sk.SlotPicture(slot);
      return p ? *p : std::string("?");
    };
    EXPECT_EQ(at("head"), c.head);
    EXPECT_EQ(at("hat"), c.hat);
    EXPECT_EQ(at("glasses"), c.glasses);
    EXPECT_EQ(at("shirt"), c.shirt);
  }
  // Every catalogue item has its part, so each one changes the figure.
  for (DessingType t :
       {DessingType::Character, DessingType::Hat, DessingType::Glass, DessingType::Shirt})
    for (auto& item : InGameData::instance.GetDressingDatas(t)) {
      // A part's skin is named by the prefix of its kind followed by the item's id. The last
      // branch stands for shirts, the one kind of the list not tested before it.
      const std::string prefix = t == DessingType::Character ? SpineUtil::CHARACTER_PREFIX
                                 : t == DessingType::Hat     ? SpineUtil::HAT_PREFIX
                                 : t == DessingType::Glass   ? SpineUtil::GLASS_PREFIX
                                                             : SpineUtil::SHIRT_PREFIX;
      EXPECT_NE(sk.FindSkin(prefix + item->id), nullptr) << prefix << item->id;
    }
  SpineUtil::BuildAnim(static_cast<Skeleton*>(nullptr));  // nothing to dress: nothing happens
}

TEST(HandSprites, ThePickedCharactersHandOrNone) {
  engine::testing::World w;
  GameObject* root = Loader::BuildLayout(Loader::ParseDocument(R"({
    "format": "tidyhouse-layout", "name": "Hands", "components": [{"type": "HandSprites",
      "charHands": [{"characterType": "Panda", "sp": "emoji:🐾"}, {"characterType": "Shiba", "sp": "emoji:🦴"}]}]})",
                                                               "hands.json", kLayoutFormat),
                                         "hands.json", nullptr);
  Loader::Activate({root});
  auto* hands = root->GetComponent<HandSprites>();
  ASSERT_EQ(hands->charHands.size(), 2u);
  DressingData::SetPickedCharacter("Shiba");
  ASSERT_NE(hands->PickedHand(), nullptr);
  EXPECT_EQ(hands->PickedHand()->name, "emoji:🦴");
  // Bear has no entry in charHands, so the answer must be null and not Shiba's hand from the
  // lookup before.
  DressingData::SetPickedCharacter("Bear");
  EXPECT_EQ(hands->PickedHand(), nullptr);
}

}  // namespace
