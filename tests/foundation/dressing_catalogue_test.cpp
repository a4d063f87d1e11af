// The dressing catalogue: items made from the icons' names and the character records, and their
// unlock and pick state in the stored preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/testing/world.h"
#include "foundation/dressing_data.h"
#include "foundation/in_game_data.h"

using engine::Prefs;

namespace {

// Gives a test its own resource folder, filled with small sprite and character files, from which
// the catalogue builds its items. A test writes the files first and then calls Init or asks for a
// kind, which builds the catalogue on first use. The items read and write their unlock and pick
// state in the stored preferences, so that state outlives a rebuild while the item objects do not.
// The last test leaves this fixture out and checks the game's own assets.
struct CatalogueWorld {
  engine::testing::World w;
  // Must stay declared after the world: members are initialised in the order of declaration, and
  // this one asks the world for its folder.
  std::string root = w.dataDir() + "/res";
  // Makes the folders first, since an output stream does not create them. The stream is a
  // temporary, so the file is flushed and closed by the end of the statement.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
    std::ofstream(root + "/" + name) << text;
  }
  void Icon(const std::string& name) {
    Write("DressingIcon/" + name + ".json", R"({"format": "tidyhouse-sprite", "emoji": "🎩"})");
  }
  // The id serves both as the file name and as the field, so the file order is also the order of
  // the ids.
  void Character(const std::string& id, int price, bool isDefault) {
    Write("Character/" + id + ".json",
          R"({"format": "tidyhouse-asset", "type": "DressingData", "dessingType": "Character",)"
          R"( "id": ")" +
              id + R"(", "icon": "emoji:🐼", "starPrice": )" + std::to_string(price) +
              R"(, "defaultDressing": )" + (isDefault ? "true" : "false") + "}");
  }
  // Replaces the list of roots instead of adding to it, so the game's own icons and characters do
  // not mix with the test's.
  CatalogueWorld() { engine::Resources::SetRoots({root}); }
};

std::vector<std::string> Ids(const InGameData::Items& items) {
  std::vector<std::string> out;
  for (auto& i : items) out.push_back(i->id);
  return out;
}

TEST(DressingCatalogue, ItemsComeFromTheIconNames) {
  CatalogueWorld cw;
  // The part before the underscore chooses the kind whatever its case, and the rest becomes the
  // id. "ring_4" has no known kind and "top_abc" no number, so neither gives an item.
  for (const char* n : {"TOP_12", "mid_3", "body_7", "top_abc", "top_007", "ring_4", "top_-2"})
    cw.Icon(n);
  cw.Write("DressingIcon/readme.json", R"({"format": "tidyhouse-asset", "type": "DressingData",)"
                                       R"( "id": "x", "dessingType": "Hat"})");  // not a sprite
  cw.Character("Panda", -1, true);
  InGameData::instance.Init();

  auto& hats = InGameData::instance.GetDressingDatas(DessingType::Hat);
  // Ids stay text: "007" keeps its zeros and "-2" its sign. Names sort by character code, so
  // "TOP_12" comes before the lower-case names, and "top_-2" before "top_007" because '-' is lower
  // than '0'.
  EXPECT_EQ(Ids(hats), (std::vector<std::string>{"12", "-2", "007"})) << "in file-name order";
  EXPECT_EQ(hats[0]->starPrice, 3);
  EXPECT_EQ(hats[0]->dessingType, DessingType::Hat);
  EXPECT_EQ(hats[0]->icon->name, "TOP_12");
  EXPECT_FALSE(hats[0]->defaultDressing);
  auto& glasses = InGameData::instance.GetDressingDatas(DessingType::Glass);
  ASSERT_EQ(Ids(glasses), std::vector<std::string>{"3"});
  EXPECT_EQ(glasses[0]->starPrice, 3);
  auto& shirts = InGameData::instance.GetDressingDatas(DessingType::Shirt);
  ASSERT_EQ(Ids(shirts), std::vector<std::string>{"7"});
  EXPECT_EQ(shirts[0]->starPrice, 8);
  EXPECT_EQ(Ids(InGameData::instance.GetDressingDatas(DessingType::Character)),
            std::vector<std::string>{"Panda"});
}

TEST(DressingCatalogue, UnlockAndPickState) {
  CatalogueWorld cw;
  cw.Icon("top_1");
  cw.Icon("top_2");
  cw.Icon("mid_1");
  cw.Icon("body_1");
  cw.Character("Panda", -1, true);
  cw.Character("Shiba", 10, false);
  // In file-name order hats[0] is "1" and hats[1] is "2"; the checks below rely on these
  // positions.
  auto& hats = InGameData::instance.GetDressingDatas(DessingType::Hat);  // built on first use
  ASSERT_EQ(hats.size(), 2u);

  EXPECT_EQ(DressingData::HatAnimName(), "");
  EXPECT_FALSE(hats[0]->Picked()) << "nothing stored: the default, and no hat is one";
  DressingData::SetPicked(*hats[1]);
  // The key of a pick ends in the name of the kind, so each kind has one pick. The key of an
  // unlock also carries the id, as in "Character" followed by "Panda" below.
  EXPECT_EQ(Prefs::GetString("CURRENT_DRESSINGHat"), "2");
  EXPECT_TRUE(hats[1]->Picked());
  EXPECT_FALSE(hats[0]->Picked());
  DressingData::ClearPicked(DessingType::Hat);
  EXPECT_EQ(DressingData::HatAnimName(), "");

  auto& chars = InGameData::instance.GetDressingDatas(DessingType::Character);
  EXPECT_TRUE(chars[0]->Picked()) << "Panda is worn while nothing is picked";
  // Has to come before the call to Unlocked, because that read stores the flag.
  EXPECT_FALSE(Prefs::HasKey("UNLOCKED_DRESSINGCharacterPanda"));
  EXPECT_TRUE(chars[0]->Unlocked()) << "free and default";
  EXPECT_EQ(Prefs::GetInt("UNLOCKED_DRESSINGCharacterPanda"), 1) << "stored on first read";
  EXPECT_FALSE(chars[1]->Unlocked());

  // The name is matched without regard to case, and the stored id takes the catalogue's spelling.
  // Picking also unlocks: Shiba, priced at 10, was still locked two lines up.
  EXPECT_TRUE(DressingData::SetPickedCharacter("shiba"));
  EXPECT_EQ(DressingData::CharacterAnimName(), "Shiba");
  EXPECT_TRUE(chars[1]->Unlocked());
  // An unknown name is refused and leaves the earlier pick in place.
  EXPECT_FALSE(DressingData::SetPickedCharacter("dragon"));
  EXPECT_EQ(DressingData::CharacterAnimName(), "Shiba");

  // Both characters are unlocked by now, so the answer comes from the other three kinds; it turns
  // false once the loop has unlocked all of those.
  EXPECT_TRUE(InGameData::instance.HasData());
  for (DessingType t : {DessingType::Hat, DessingType::Glass, DessingType::Shirt})
    for (auto& item : InGameData::instance.GetDressingDatas(t)) item->SetUnlocked(true);
  EXPECT_EQ(Prefs::GetInt("UNLOCKED_DRESSINGHat1"), 1);
  EXPECT_FALSE(InGameData::instance.HasData()) << "characters do not count";

  // Built anew: the items are new, the stored state is what they start from.
  hats[0]->SetUnlocked(false);
  InGameData::instance.Init();
  // The lists are fetched again after the rebuild. The first hat was locked just before it and the
  // second was left unlocked, so the two answers differ.
  EXPECT_FALSE(InGameData::instance.GetDressingDatas(DessingType::Hat)[0]->Unlocked());
  EXPECT_TRUE(InGameData::instance.GetDressingDatas(DessingType::Hat)[1]->Unlocked());
}

// The game's own catalogue: every character, icons for every kind, each a real picture.
TEST(DressingCatalogue, TheGamesAssets) {
  engine::testing::World w;
  InGameData::instance.Init();
  std::set<std::string> ids;
  int defaults = 0;
  for (auto& c : InGameData::instance.GetDressingDatas(DessingType::Character)) {
    ids.insert(c->id);
    EXPECT_EQ(c->dessingType, DessingType::Character);
    ASSERT_TRUE(c->icon) << c->id;
    EXPECT_FALSE(engine::SpriteCatalogue::IsPlaceholder(*c->icon)) << c->id;
    // The price is either -1 or positive; zero is not accepted.
    EXPECT_TRUE(c->starPrice == -1 || c->starPrice > 0) << c->id;
    defaults += c->defaultDressing;
  }
  std::set<std::string> animals;
  for (auto& [name, v] : engine::EnumTable<CharacterType>().values) animals.insert(name);
  // Comparing whole sets finds a character without a record as well as a record without a
  // character.
  EXPECT_EQ(ids, animals);
  EXPECT_EQ(defaults, 1);
  // Pins the position in the list too, not just that one default exists.
  EXPECT_TRUE(InGameData::instance.GetDressingDatas(DessingType::Character)[3]->defaultDressing)
      << "Panda, the character a first start gets";

  for (DessingType t : {DessingType::Hat, DessingType::Glass, DessingType::Shirt}) {
    auto& items = InGameData::instance.GetDressingDatas(t);
    EXPECT_GE(items.size(), 5u) << engine::EnumName(t);
    for (auto& item : items) {
      EXPECT_FALSE(engine::SpriteCatalogue::IsPlaceholder(*item->icon)) << item->icon->name;
      // Searching backwards from position 0 can match only at the start, so this tests for the
      // prefix.
      EXPECT_EQ(item->icon->source.rfind("emoji:", 0), 0u) << item->icon->name;
    }
  }
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

}  // namespace
