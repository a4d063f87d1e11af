// The layout checker on the real assets (nothing to report) and on copies of the shoes layout
// with one fault each, which it must name.
#include "tools/layout_checker/layout_checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/loader.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"
#include "engine/testing/world.h"
#include "house/levels_manager_base.h"
#include "tests/run_program.h"

using engine::testing::World;
using nlohmann::json;

namespace {

// Every line ends with a newline and an empty list gives an empty string, so the result serves
// both as failure text and for exact comparison.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

TEST(LayoutChecker, EveryLayoutOfTheGamePasses) {
  World w;
  auto problems = layout_checker::CheckAll();
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// The program as it is run by hand and before landing: it ends cleanly, with its report whole
// (the objects of the scenes it checked go before the statics they use).
TEST(LayoutChecker, TheProgramReportsAndEndsCleanly) {
  // Run as a process of its own, so the exit status also covers the teardown after main, which a
  // call inside this test could not show.
  const test_run::Outcome r = test_run::Run(TIDY_LAYOUT_CHECKER, "");
  EXPECT_EQ(r.status, 0) << r.output;
  // The count line must close the output; whatever is printed before it is left open.
  const std::string last = "0 problems in " + engine::Resources::assetsDir() + "\n";
  // The length is tested first because the subtraction is unsigned: output shorter than the
  // expected line would wrap to a huge offset and make compare throw.
  EXPECT_TRUE(r.output.size() >= last.size() &&
              r.output.compare(r.output.size() - last.size(), last.size(), last) == 0)
      << r.output;
}

// The object at a path of names below the layout's root ("Items/Shoe2").
json& At(json& root, const std::string& path) {
  // A pointer, since it has to move down one level per name. The reference returned at the end
  // points into the document itself, so edits through it change the layout, and it must not be
  // used after its parent's children list has been altered.
  json* o = &root;
  std::stringstream ss(path);
  std::string name;
  while (std::getline(ss, name, '/')) {
    json* next = nullptr;
    // An object without children gets a null entry here, which loops zero times and so ends in the
    // throw below. The loop has no break: of two children with the same name, the last one is
    // taken.
    for (json& c : (*o)["children"])
      if (c["name"] == name) next = &c;
    // Throwing makes a path that no longer matches the shipped layout fail the test, instead of
    // letting it check a layout that was never edited.
    if (!next) throw std::runtime_error("no " + path);
    o = next;
  }
  return *o;
}
// Gives the first component of the type, by reference for the same reason as At; an object
// carrying two of a type can only have its first one edited this way.
json& Comp(json& obj, const std::string& type) {
  for (json& c : obj["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type);
}

// One deliberate fault and the words the checker must answer with. The last two members have
// defaults, so rows about the shoes can stop after expect; rows for other layouts must give both,
// the level id first and then the file name.
struct Fault {
  const char* what;
  std::function<void(json&)> edit;
  const char* expect;  // a fragment of the problem line
  const char* level = "shoes";
  const char* file = "Shoes";  // the layout under Resources/Levels
};

// googletest finds this through the argument's type and prints the description for a parameter
// instead of the raw bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

// Holds no state. It exists so that the fault tables below can all be run through the one test
// body.
class LayoutFaults : public ::testing::TestWithParam<Fault> {};

// The shipped layout is read, given one fault, written to the world's data folder and checked
// there, so the real asset is never changed. The checker loads the copy by its resource name just
// as it would load the original.
TEST_P(LayoutFaults, AreNamed) {
  World w;
  const std::string file = GetParam().file;
  const std::string src = engine::Resources::assetsDir() + "/Resources/Levels/" + file + ".json";
  std::ifstream in(src);
  std::stringstream text;
  text << in.rdbuf();
  json doc = engine::Loader::ParseDocument(text.str(), src, engine::kLayoutFormat);
  // Done before anything is written; a wrong path in a row throws here.
  GetParam().edit(doc);
  const std::string dir = w.dataDir() + "/Resources";
  std::filesystem::create_directories(dir + "/Levels");
  std::ofstream(dir + "/Levels/" + file + ".json") << doc.dump(1);
  engine::Resources::SetRoots({dir});
  auto problems = layout_checker::CheckLayout("Levels/" + file, GetParam().level);
  // An empty list means the fault went unnoticed, and the search below would have nothing to
  // search.
  ASSERT_FALSE(problems.empty()) << GetParam().what;
  // One edit can break several rules, so the fragment may stand in any of the reported lines and
  // further problems are accepted.
  EXPECT_NE(Joined(problems).find(GetParam().expect), std::string::npos) << GetParam().what << "\n"
                                                                         << Joined(problems);
}

// The row for tv edits nothing: it passes another level id to the checker, so the mismatch lies
// between the pool and the manager. The last row breaks a reference, which must come back as a
// problem line like the others.
const Fault kFaults[] = {
    {"a slot renamed", [](json& d) { At(d, "Cabinet/Places/Place3/Shoe3")["name"] = "Shoe9"; },
     "Shoes/Items/Shoe3: under its target there must be exactly one collider named Shoe3 (found "
     "0)"},
    {"a slot in front of the shoes, where no probe starts behind it",
     [](json& d) {
       // Negative z is towards the viewer. At -4 the slot is nearer than the points the probe rays
       // start from, so they set off already past it.
       At(d, "Cabinet/Places/Place2/Shoe2")["transform"]["position"] = {0, 0.25, -4};
     },
     "Shoes/Items/Shoe2: dropped on its slot with every shoe on the floor, no probe ray meets "
     "the slot first"},
    {"a second slot for one shoe, in another place and nearer than that place's own",
     [](json& d) {
       // A copy, not a reference: Shoe5 keeps its own slot and the renamed twin is added beside
       // it. At z -0.75 the twin is meant to be met before that slot, so Shoe4 finds its name in
       // the wrong place.
       json extra = At(d, "Cabinet/Places/Place5/Shoe5");
       extra["name"] = "Shoe4";
       extra["transform"]["position"] = {0, 0.25, -0.75};
       At(d, "Cabinet/Places/Place5")["children"].push_back(extra);
     },
     "Shoes/Items/Shoe4: it also lands in the place of Shoe5"},
    {"too few start points",
     [](json& d) {
       // The reference matters, since erasing from a copy would leave the layout whole. Eight
       // points less three gives the five in the message, one too few for six shoes.
       auto& list = Comp(d, "C_ShoesMananger")["mh_startTransform"];
       list.erase(list.begin(), list.begin() + 3);
     },
     "fewer start points (5) than shoes (6)"},
    {"a flight curve without its apex key",
     [](json& d) {
       // The JSON library makes an object of a brace list only when every element is a pair led by
       // a string. These pairs start with numbers, so the value is a list of two keys, [0,0] and
       // [1,0].
       Comp(At(d, "Items/Shoe6"), "C_ShoesMover")["usedY"] = {{0, 0}, {1, 0}};
     },
     "Shoes/Items/Shoe6: usedY needs 3 keys"},
    {"a probe point on another shoe",
     [](json& d) {
       // The path resolves, so the loader accepts it; only the rule about whose child the point is
       // can object.
       Comp(At(d, "Items/Shoe1"), "C_ShoesMover")["mh_ray"] = "Shoes/Items/Shoe2/Ray";
     },
     "Shoes/Items/Shoe1: C_ShoesMover.mh_ray must be the shoe or one of its children"},
    {"a target outside the places",
     [](json& d) {
       // The new target sits directly under Cabinet, not under Places, and its picture reference
       // is null. The expected line is about that null, which proves that the target was examined
       // at all.
       At(d, "Cabinet")["children"].push_back({{"name", "Stray"},
                                               {"components",
                                                {{{"type", "C_Target"},
                                                  {"mh_target", "Shoes/Cabinet/Stray"},
                                                  {"mh_spriteRenderer", nullptr},
                                                  {"pos", {{0, 0, 0}}}}}}});
       // Links the stray target to a shoe, so that it is reached from a mover and not only by
       // looking through Places.
       Comp(At(d, "Items/Shoe1"), "C_ShoesMover")["c_target"] = "Shoes/Cabinet/Stray";
     },
     "Shoes/Cabinet/Stray: C_Target.mh_spriteRenderer is not set"},
    {"the pool lists it for another level", [](json&) {},
     "its manager runs shoes, the level pool lists it for tv", "tv"},
    {"the manager in another room than its level's",
     [](json& d) { Comp(d, "C_ShoesMananger")["roomIdBazeZero"] = 0; },
     "Shoes: roomIdBazeZero is 0, but shoes is in Room (1)"},
    {"a reference the loader refuses",
     [](json& d) { Comp(d, "C_ShoesMananger")["tugiayTf"] = "Shoes/Cupboard"; },
     "unresolved reference \"Shoes/Cupboard\""},
};

// Each row becomes a test named Shoes/LayoutFaults.AreNamed/0, /1 and so on, so a row inserted in
// the middle renumbers those after it. The prefix has to be different for every table run through
// this fixture.
INSTANTIATE_TEST_SUITE_P(Shoes, LayoutFaults, ::testing::ValuesIn(kFaults));

const Fault kWindowFaults[] = {
    {"a bubble without its tag", [](json& d) { At(d, "Bubbles/Buble7")["tag"] = "Untagged"; },
     "Window/Bubbles/Buble7: a bubble must be tagged \"Buble\"", "window", "Window"},
    {"a bubble short",
     [](json& d) {
       // The rule asks for an exact number, so dropping any one entry of the 25 is enough.
       auto& list = Comp(At(d, "SpongeHome/Sponge"), "C_WashingWindow")["c_buble"];
       list.erase(list.begin());
     },
     "the sponge needs exactly 25 bubbles, not 24", "window", "Window"},
    {"the glass given a collider in front of the dirt",
     [](json& d) {
       // It takes both edits: the collider gives the ray something to hit, and moving the parent
       // Frame to z -1 carries the glass in front of the dirt.
       At(d, "Frame")["transform"]["position"] = {0, 1.2, -1};
       At(d, "Frame/Glass")["components"].push_back(
           {{"type", "BoxCollider"}, {"size", {4.3, 4.7, 0.1}}});
     },
     "the sponge's ray meets something else first", "window", "Window"},
};

INSTANTIATE_TEST_SUITE_P(Window, LayoutFaults, ::testing::ValuesIn(kWindowFaults));

const Fault kMirrorFaults[] = {
    {"a bubble short",
     [](json& d) {
       // The mirror's sponge has its own exact number, 12 where the window's has 25.
       auto& list = Comp(At(d, "SpongeHome/Sponge"), "C_WashingMirror")["c_buble"];
       list.erase(list.begin());
     },
     "the sponge needs exactly 12 bubbles, not 11", "mirror", "Mirror"},
    {"two patches",
     [](json& d) {
       // Erasing from the third entry to the end leaves two however many the shipped layout has,
       // so this row survives added patches.
       auto& list = Comp(d, "C_MirrorMananger")["mh_mud"];
       list.erase(list.begin() + 2, list.end());
     },
     "the mirror needs at least 3 mud patches, not 2", "mirror", "Mirror"},
    {"a patch so far left that its bubbles land off the screen",
     [](json& d) {
       // The message gives -2.6 for a patch at x -1.6: the bubble it names lands 1 unit further
       // left than the patch.
       At(d, "Dirt/Mud1")["transform"]["position"] = {-1.6, 1.3, 0};
     },
     "Mirror/Dirt/Mud1: its bubbles land at x -2.6", "mirror", "Mirror"},
};

INSTANTIATE_TEST_SUITE_P(Mirror, LayoutFaults, ::testing::ValuesIn(kMirrorFaults));

const Fault kFloorFaults[] = {
    {"an item's object missing from the dealt places",
     [](json& d) {
       // Only the manager's list gets shorter; the eight items stay in the layout, and the rule
       // compares the two.
       auto& list = Comp(d, "C_FloorMananger")["mh_mud"];
       list.erase(list.begin() + 3);
     },
     "mh_mud must name the objects of the 8 floor items, not 7", "floor", "Floor"},
    {"a paper without its tag", [](json& d) { At(d, "Items/Paper2")["tag"] = "Untagged"; },
     "Floor/Items/Paper2: a floor item must be tagged", "floor", "Floor"},
    {"the rug given a collider in front of the items",
     [](json& d) {
       // The same pairing as for the window glass: the rug needs a collider to be hit and z -1 to
       // be hit before the items.
       At(d, "Room/Rug")["transform"]["position"] = {0, -1.3, -1};
       At(d, "Room/Rug")["components"].push_back(
           {{"type", "BoxCollider"}, {"size", {4.6, 3.0, 0.1}}});
     },
     "the vacuum's first probe meets no floor item first", "floor", "Floor"},
};

INSTANTIATE_TEST_SUITE_P(Floor, LayoutFaults, ::testing::ValuesIn(kFloorFaults));

// The level id and the file name are spelled differently (tableKithen, TableKitchen). Each must
// match its own side as it stands.
const Fault kTableFaults[] = {
    {"places so wide that a piece lands on its neighbour's",
     [](json& d) {
       // It is the bowl's own box that grows. Spread over the cup's place, it lets the bowl land
       // there too, so the problem is named on the bowl and not on the cup.
       Comp(At(d, "SalverHome/Salver/PlaceBowl/BowlSlot"), "BoxCollider")["size"] = {1.2, 1.3, 0.2};
     },
     "TableKitchen/Items/Bowl: it also lands on the place of Cup", "tableKithen", "TableKitchen"},
    {"a stain without its tag", [](json& d) { At(d, "Stains/Stain3")["tag"] = "Untagged"; },
     "TableKitchen/Stains/Stain3: a stain must be tagged Mud", "tableKithen", "TableKitchen"},
};

INSTANTIATE_TEST_SUITE_P(Table, LayoutFaults, ::testing::ValuesIn(kTableFaults));

const Fault kFridgeFaults[] = {
    {"a slot out of the column",
     [](json& d) {
       At(d, "Slots/Slot3")["transform"]["position"] = {1, -0.65, 0};
     },
     "the slots must stand in one column", "fridge", "Fridge"},
    {"a shelf too few places for its food",
     [](json& d) {
       // The shelf is left with a single landing slot, while more than one product names it as its
       // target.
       Comp(At(d, "Fridge/ShelfTop"), "C_Target")["pos"] = {{0, 0, 0}};
     },
     "Fridge/Fridge/ShelfTop: fewer landing slots than products going there", "fridge", "Fridge"},
};

INSTANTIATE_TEST_SUITE_P(Fridge, LayoutFaults, ::testing::ValuesIn(kFridgeFaults));

const Fault kDishesFaults[] = {
    {"a sink dish without its tag", [](json& d) { At(d, "Sink/Dishes/Bowl")["tag"] = "Untagged"; },
     "Dishes/Sink/Dishes/Bowl: a dish must be tagged Dishes", "dishes", "Dishes"},
    {"probe points in front of the sponge",
     [](json& d) {
       // All five points move together, and only element 2, the z, is written, so each ray keeps
       // its x and y.
       for (int i = 0; i < 5; ++i)
         At(d, "Sink/SpongeHome/Sponge/Ray" + std::to_string(i))["transform"]["position"][2] = -1;
     },
     "the sponge over it at the sink: its first ray does not meet it first", "dishes", "Dishes"},
    {"a splash that loops",
     [](json& d) { Comp(At(d, "Sink/Fx/Splash"), "ParticleSystem")["loop"] = true; },
     "the splash (botNuocPs) must not loop", "dishes", "Dishes"},
};

INSTANTIATE_TEST_SUITE_P(Dishes, LayoutFaults, ::testing::ValuesIn(kDishesFaults));

// One message covers three lists of the stove, so shortening the pots alone brings it up, although
// the start points and slides are still complete.
const Fault kStoveFaults[] = {
    {"the pan shelf's collider renamed",
     [](json& d) { At(d, "Holders/PanShelf/Target/Pans")["name"] = "Pots"; },
     "Stove/Items/Pan: exactly one collider must be named Pans", "stove", "Stove"},
    {"a pot without its slide",
     [](json& d) { Comp(d, "C_StoveMananger")["mh_pots"] = {"Stove/PotSlides/Slide0"}; },
     "the stove needs 2 pots, 2 pot start points, 2 slides", "stove", "Stove"},
};

INSTANTIATE_TEST_SUITE_P(Stove, LayoutFaults, ::testing::ValuesIn(kStoveFaults));

const Fault kStairsFaults[] = {
    {"the screw button where only the screwdriver's is switched on",
     [](json& d) {
       // Both buttons are edited, so that id 4 is not left on the screwdriver's button as well.
       // What remains wrong is where the id stands: position 2, counted from 0.
       Comp(At(d, "Panel0/ScrewButton"), "C_InstrumentSelection")["_idInstrument"] = 4;
       Comp(At(d, "Panel1/ScrewdriverButton"), "C_InstrumentSelection")["_idInstrument"] = 2;
     },
     "Stairs/Panel0/ScrewButton: tool id 4 at position 2 is never switched on", "stairs", "Stairs"},
    {"a sixth tool button",
     [](json& d) {
       // Only the list grows, by one more reference to a button; no object is added. Positions
       // count from 0, so the sixth entry is position 5.
       Comp(d, "C_StairsMananger")["c_instrumentSelection"].push_back("Stairs/Panel0/NailButton");
     },
     "Stairs/Panel0/NailButton: a tool button at position 5 is never switched on", "stairs",
     "Stairs"},
    {"a mark short",
     [](json& d) {
       auto& list = Comp(At(d, "Hand/NailBox"), "C_Nail")["c_markTarget"];
       list.erase(list.begin());
     },
     "C_Nail.c_markTarget needs 6, the layout gives 5", "stairs", "Stairs"},
    {"the rubbing pad behind the marks",
     [](json& d) {
       // Positive z is further from the viewer, so at 1 the marks are met before the pad.
       At(d, "TurnPad")["transform"]["position"] = {0, 0.4, 1};
     },
     "does not meet a \"Dishes\" collider first", "stairs", "Stairs"},
    {"the hammer out of the camera's reach",
     [](json& d) { At(d, "Panel1/HammerHome")["transform"]["position"][2] = 2; },
     "Stairs/Panel1/HammerHome/Hammer: at home it is not the nearest thing", "stairs", "Stairs"},
};

INSTANTIATE_TEST_SUITE_P(Stairs, LayoutFaults, ::testing::ValuesIn(kStairsFaults));

const Fault kBathroomFaults[] = {
    {"a picture among the basin's dirt spots, which the chore would count",
     [](json& d) {
       // Pairs led by strings become an object, and the extra braces around the type make
       // components a list holding one object. The new child has a picture but no Mud.
       At(d, "Muds")["children"].push_back(
           {{"name", "Drip"}, {"components", {{{"type", "SpriteRenderer"}}}}});
     },
     "Basin/Muds/Drip under BasinManager.mudsTf carries no Mud", "basin", "Basin"},
    {"the bath's plug under a shelf place, which takes the press",
     [](json& d) {
       // The plug keeps its collider; the move puts it where a shelf place lies between it and the
       // press.
       At(d, "Plug")["transform"]["position"] = {0, 2.15, -0.6};
     },
     "BathTub/Plug: a press on the plug meets another collider first", "bathtub", "BathTub"},
    {"a garment that lands beside the drum, not in it",
     [](json& d) {
       // The added mover sends the garment to the Homes object. That reference resolves, so the
       // loader has no complaint and the rule about the drum must make it.
       At(d, "Homes/Home3/Socks")["components"].push_back(
           {{"type", "ItemMove"}, {"newParent", "Washing/Homes"}});
     },
     "Washing/Homes/Home3/Socks: a garment must drop into the drum", "washingmachine", "Washing"},
};

INSTANTIATE_TEST_SUITE_P(Bathroom, LayoutFaults, ::testing::ValuesIn(kBathroomFaults));

// Erasing entry 3 leaves three of four show slots. The message reports both counts, so the nine
// things, which are enough, appear beside the faulty 3.
const Fault kShelfFaults[] = {
    {"three show slots", [](json& d) { Comp(d, "C_ShelfMananger")["mh_point"].erase(3); },
     "needs at least 4 things and 4 show slots, the layout gives 9 and 3", "shelf", "Shelf"},
    {"the home beside the column",
     [](json& d) { At(d, "Row/Home")["transform"]["position"][0] = -1; },
     "its home is not at the x of show slot 0", "shelf", "Shelf"},
    {"a place renamed",
     [](json& d) { Comp(At(d, "Row/Home/Vase"), "C_ShelfObjMuver")["nameTarget"] = "PlaceJar"; },
     "Shelf/Row/Home/Vase: its place must hold exactly one collider named PlaceJar", "shelf",
     "Shelf"},
    {"places so wide that a thing lands on its neighbour's",
     [](json& d) {
       // As with the bowl on the table, the teddy's own box is widened until it covers the books'
       // place, and the teddy is the one named.
       Comp(At(d, "Case/Places/SpotTeddy/PlaceTeddy"), "BoxCollider")["size"] = {2, 1.2, 0.1};
     },
     "Shelf/Row/Home/Teddy: it also lands on the place of Books", "shelf", "Shelf"},
};

INSTANTIATE_TEST_SUITE_P(Shelf, LayoutFaults, ::testing::ValuesIn(kShelfFaults));

const Fault kRooftopFaults[] = {
    {"the can's mouth in front of a held piece",
     [](json& d) {
       // Here it is the target that passes in front of the held piece, so rays leaving the piece
       // no longer find it.
       At(d, "CageScene/TrashView/Can/TrashCan")["transform"]["position"] = {0, 0.1, -3};
     },
     "no probe ray meets TrashCan first", "TumBirdCage", "BirdCage"},
    {"fewer start points than trash in the cage",
     [](json& d) {
       auto& points = Comp(d, "C_Tum_BirdCageManager")["c_Tum_Trash_startTransform"];
       points.erase(points.begin(), points.begin() + 3);
     },
     "fewer start points than pieces of trash", "TumBirdCage", "BirdCage"},
    {"a picture among the cage floor's dirt spots",
     [](json& d) {
       // The same kind of stray picture as in the basin, but this manager reports it in words of
       // its own.
       At(d, "FloorScene/Spots")["children"].push_back(
           {{"name", "Seed"}, {"components", {{{"type", "SpriteRenderer"}}}}});
     },
     "BirdCage/FloorScene/Spots/Seed: a child of mudsTf without a Mud", "TumBirdCage", "BirdCage"},
    {"a piece bound for a bin that is not there",
     [](json& d) {
       // The target is given by collider name and not by path, so the loader cannot catch the
       // mistake; the checker has to look the name up.
       Comp(At(d, "Items/Tin"), "C_TumTrash_ObjMove")["targetName"] = "GlassBinMouth";
     },
     "RooftopTrash/Items/Tin: no collider is named GlassBinMouth", "TumTrash", "RooftopTrash"},
    {"a start point short",
     [](json& d) { Comp(d, "C_TumTrashManager")["mh_startTransform"].erase(5); },
     "mh_startTransform needs one start point per piece", "TumTrash", "RooftopTrash"},
    {"the food bin's mouth spread over the bottle bin, nearer than its own",
     [](json& d) {
       // Both place and size change. At scale 1, a width of 3.5 around x -1.85 reaches from -3.6
       // to -0.1 in the bin's own space, and z -1.3 brings the mouth forward, so the bottle meets
       // it before its own bin. The collider must remain the first component for the index to
       // hold.
       json& mouth = At(d, "Bins/FoodBin/FoodBinMouth");
       mouth["transform"]["position"] = {-1.85, 0.3, -1.3};
       mouth["components"][0]["size"] = {3.5, 2.4, 0.2};
     },
     "RooftopTrash/Items/Bottle: held over its bin", "TumTrash", "RooftopTrash"},
};

INSTANTIATE_TEST_SUITE_P(Rooftop, LayoutFaults, ::testing::ValuesIn(kRooftopFaults));

const Fault kTableLoftFaults[] = {
    {"a lid with one picture",
     [](json& d) { Comp(At(d, "Lid"), "C_Cap")["ms_capSprite"].erase(1); },
     "TableLoft/Lid: C_Cap.ms_capSprite has 1 pictures; it needs exactly 2", "tableLoft",
     "TableLoft"},
    {"a box without tools",
     [](json& d) { Comp(d, "C_TableLoftMananger")["c_instrument"] = json::array(); },
     "c_instrument needs one tool or more", "tableLoft", "TableLoft"},
    {"a tool without its compartment",
     [](json& d) {
       // A reference to the list, so the erase takes effect in the document. Erasing inside the
       // loop skips the element that moves up, which does no harm with a single Saw.
       auto& box = At(d, "Box")["children"];
       for (size_t i = 0; i < box.size(); ++i)
         if (box[i]["name"] == "Saw") box.erase(i);
       // Pointed at a target that still exists. An unresolved path would be reported by the
       // loader, and the missing collider name is what this row is about.
       Comp(At(d, "ToolsWait/Saw"), "C_InstrumentMover")["c_target"] =
           "TableLoft/Box/Hammer/Target";
     },
     "TableLoft/ToolsWait/Saw: no compartment collider is named Saw", "tableLoft", "TableLoft"},
    {"a compartment in front of the held tool",
     [](json& d) {
       // Far enough forward to lie in front of the tool held over it, so the rays start beyond the
       // compartment.
       At(d, "Box/Wrench")["transform"]["position"] = {-0.56, 0.1, -4.5};
     },
     "TableLoft/ToolsWait/Wrench: held over TableLoft/Box/Wrench, no probe ray meets it first",
     "tableLoft", "TableLoft"},
    {"the holder off the arm",
     [](json& d) { Comp(d, "C_TableLoftMananger")["mh_instrumentParent"] = "TableLoft/LidArrow"; },
     "mh_instrumentParent is not on the arm", "tableLoft", "TableLoft"},
};

INSTANTIATE_TEST_SUITE_P(TableLoft, LayoutFaults, ::testing::ValuesIn(kTableLoftFaults));

// Webs and patches are held in lists that must have exact lengths, so the first two rows shorten
// one list each and leave the scene objects alone. The shown patch needs no list edit: being
// active beyond the first four is the fault.
const Fault kCleaningFaults[] = {
    {"a web short in the sponge's list",
     [](json& d) { Comp(At(d, "Tools/Sponge"), "C_SpongeCleaning")["c_spiderweb"].erase(4); },
     "the sponge's c_spiderweb and mh_spiderweb need exactly 5 webs", "cleaning", "Cleaning"},
    {"a patch short in the chore's list",
     [](json& d) { Comp(d, "C_CleaningMananger")["mh_mud"].erase(5); },
     "mh_mud has 5 patches; it needs exactly 6", "cleaning", "Cleaning"},
    {"an uncounted patch shown", [](json& d) { At(d, "Floor/Mud5")["active"] = true; },
     "Cleaning/Floor/Mud5: only the first 4 patches are counted", "cleaning", "Cleaning"},
    {"a patch without its tag", [](json& d) { At(d, "Floor/Mud2")["tag"] = "Untagged"; },
     "Cleaning/Floor/Mud2: a patch must be tagged \"Mud\"", "cleaning", "Cleaning"},
    {"a web the pulse grows back",
     [](json& d) {
       // Replaces all components at once, so that the web's picture reference names the very
       // object that carries C_Spiderweb. Shrinking and pulsing would then both write the same
       // scale.
       At(d, "Webs/Web3")["components"] = {
           {{"type", "C_Spiderweb"}, {"mh_spiderweb", "Cleaning/Webs/Web3"}}};
     },
     "Cleaning/Webs/Web3: the picture that shrinks must not be the object the pulse scales",
     "cleaning", "Cleaning"},
    {"a web in front of the sponge",
     [](json& d) {
       // At z -3 the web is nearer than the sponge's probe points, so rays going away from the
       // viewer miss it.
       At(d, "Webs/Web4")["transform"]["position"] = {1.9, 1.2, -3};
     },
     "Cleaning/Webs/Web4: the sponge over it: no probe ray meets it first", "cleaning", "Cleaning"},
};

INSTANTIATE_TEST_SUITE_P(Cleaning, LayoutFaults, ::testing::ValuesIn(kCleaningFaults));

const Fault kGardenToolsFaults[] = {
    {"no tools", [](json& d) { Comp(d, "XepDungCuManager")["items"] = json::array(); },
     "XepDungCuManager.items needs one tool or more", "xepdungcu", "GardenTools"},
    {"a tool that stays on the hand when placed",
     [](json& d) { Comp(At(d, "Tools/Shears"), "ItemMove")["newParent"] = nullptr; },
     "GardenTools/Tools/Shears: ItemMove.newParent is not set", "xepdungcu", "GardenTools"},
    {"a tool placed onto the hand",
     [](json& d) {
       // The path is valid and the field is set, unlike in the row before, but a tool placed there
       // would stay with the hand, so the checker must look at where the new parent sits.
       Comp(At(d, "Tools/Bucket"), "ItemMove")["newParent"] = "GardenTools/HandDock/Hand/Point";
     },
     "GardenTools/Tools/Bucket: ItemMove.newParent is on the hand", "xepdungcu", "GardenTools"},
    {"a place renamed", [](json& d) { At(d, "Rack/GlovesPlace/HookGloves")["name"] = "HookGlove"; },
     "GardenTools/Tools/Gloves: exactly one place collider must be named HookGloves (found 0)",
     "xepdungcu", "GardenTools"},
    {"a place in front of where the probe starts",
     [](json& d) {
       // The same fault as the slot in front of the shoes: the collider exists and has the right
       // name, yet the probe starts past it.
       At(d, "Rack/PickPlace/HookPick")["transform"]["position"] = {0, 0, -3};
     },
     "GardenTools/Tools/Pick: dropped on GardenTools/Rack/PickPlace/HookPick it does not land",
     "xepdungcu", "GardenTools"},
    {"a place in front of another tool's place",
     [](json& d) {
       // The position is relative to GlovesPlace, so x 1.55 carries the hook sideways to the
       // broom's place while the rest of the gloves' place stays.
       At(d, "Rack/GlovesPlace/HookGloves")["transform"]["position"] = {1.55, 0, -1.5};
     },
     "GardenTools/Tools/Gloves: it lands on GardenTools/Rack/BroomPlace/HookBroom, the place of "
     "Broom",
     "xepdungcu", "GardenTools"},
    {"the hold point off the hand",
     [](json& d) { Comp(At(d, "HandDock/Hand"), "Hand")["point"] = "GardenTools/HandDock"; },
     "Hand.point is not on the hand", "xepdungcu", "GardenTools"},
    {"a character without a hand picture",
     [](json& d) { Comp(At(d, "HandDock/Hand"), "Hand")["charHands"].erase(3); },
     "Hand.charHands has no picture for Panda", "xepdungcu", "GardenTools"},
};

INSTANTIATE_TEST_SUITE_P(GardenTools, LayoutFaults, ::testing::ValuesIn(kGardenToolsFaults));

// The toolkit's own rules on a small layout: a cup that drops on a goal 1 unit in front of it
// (narrower than the cup, so only the centre ray can reach it), and a brush over a spot 1 unit
// behind it.
const char* kKit = R"({
  "format": "tidyhouse-layout", "name": "Kit",
  "components": [{"type": "Level", "mananger": "Kit#LevelsManagerBase"},
                 {"type": "LevelsManagerBase", "eLevel": "dishes"}],
  "children": [
    {"name": "Goal", "transform": {"position": [0, 2, -1]},
     "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.2]}]},
    {"name": "Target", "components": [
       {"type": "C_Target", "mh_target": "Kit/Target/Ghost",
        "mh_spriteRenderer": "Kit/Target/Ghost#SpriteRenderer", "pos": [[0, 0, 0]]}],
     "children": [{"name": "Ghost", "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Cup", "transform": {"position": [0, -2, 0]},
     "components": [{"type": "BoxCollider", "size": [0.8, 0.8, 0.2]},
                    {"type": "ItemMove", "target": "Kit/Target", "collideName": "Goal"}]},
    {"name": "Home", "transform": {"position": [2, -2, 0]}, "children": [
       {"name": "Brush", "components": [
          {"type": "BoxCollider", "size": [0.6, 0.6, 0.2]},
          {"type": "Brush", "rayTf": "Kit/Home/Brush", "boxCollider": "Kit/Home/Brush#BoxCollider"}]}]},
    {"name": "Spot", "tag": "Mud", "transform": {"position": [-2, 0, 1]},
     "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider", "size": [1, 1, 0.2]},
                    {"type": "Mud", "spriteRenderer": "Kit/Spot#SpriteRenderer"}]}
  ]})";

// Leaner than Fault: all rows edit the one small layout under the one level id, so neither is
// stored.
struct KitCase {
  const char* what;
  std::function<void(json&)> edit;
  const char* expect;  // "" for no problem at all
};

void PrintTo(const KitCase& c, std::ostream* os) { *os << c.what; }

class ToolkitRules : public ::testing::TestWithParam<KitCase> {};

// Takes the same route as the faults above, except that the starting document is the text
// constant, so these rules are tested without depending on any shipped layout.
TEST_P(ToolkitRules, NameWhatIsWrong) {
  World w;
  json doc = engine::Loader::ParseDocument(kKit, "Kit.json", engine::kLayoutFormat);
  GetParam().edit(doc);
  const std::string dir = w.dataDir() + "/Resources";
  std::filesystem::create_directories(dir + "/Levels");
  std::ofstream(dir + "/Levels/Kit.json") << doc.dump(1);
  engine::Resources::SetRoots({dir});
  // The id has to be the eLevel written in the constant. With another one, even the unedited
  // layout would be reported, as the shoes are when listed for tv.
  auto problems = layout_checker::CheckLayout("Levels/Kit", "dishes");
  // Needs a branch of its own: searching for an empty string succeeds in any text, so the check
  // below would pass whatever was reported.
  if (std::string(GetParam().expect).empty()) {
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  } else {
    EXPECT_NE(Joined(problems).find(GetParam().expect), std::string::npos)
        << GetParam().what << "\n"
        << Joined(problems);
  }
}

// The first row is the control. As the unedited layout gives no problem, whatever the later rows
// report comes from their edit.
const KitCase kKitCases[] = {
    {"as written", [](json&) {}, ""},
    {"the goal behind the cup: the cup's own box is met first",
     [](json& d) {
       // The cup's box is 0.2 deep around z 0, from -0.1 to 0.1, and the goal now spans 0.9 to
       // 1.1, so a ray going away from the viewer reaches the cup first.
       At(d, "Goal")["transform"]["position"] = {0, 2, 1};
     },
     "Kit/Cup: its probe does not reach \"Goal\""},
    {"no collider of that name",
     [](json& d) { Comp(At(d, "Cup"), "ItemMove")["collideName"] = "Shelf"; },
     "Kit/Cup: no collider is named \"Shelf\""},
    {"a spot without its tag", [](json& d) { At(d, "Spot").erase("tag"); },
     "Kit/Spot: a dirt spot must carry the tag \"Mud\""},
    {"a lid between the spot and the brush's probe",
     [](json& d) {
       // The brush looks for spots from behind. The lid fills z 1.55 to 1.65 and the spot 0.9 to
       // 1.1, so a ray coming from higher z meets the lid first; at 2 by 2 around the same centre
       // it covers the whole 1 by 1 spot.
       d["children"].push_back(
           {{"name", "Lid"},
            {"transform", {{"position", {-2, 0, 1.6}}}},
            {"components", {{{"type", "BoxCollider"}, {"size", {2, 2, 0.1}}}}}});
     },
     "Kit/Home/Brush: its probe from behind does not reach the spot Kit/Spot"},
};

INSTANTIATE_TEST_SUITE_P(Kit, ToolkitRules, ::testing::ValuesIn(kKitCases));

// A chore manager registered as if it had no base: the base's fields (eLevel among them)
// would silently not be its fields. Built here, outside the registry, so the game's own
// tables stay as they are.
class ForgetfulMananger : public LevelsManagerBase {
 public:
  // The one field of its own, so that the registration is not empty and only the base is absent
  // from it.
  int own = 0;
};

TEST(FieldTables, ADerivedTypeMustNameItsBaseAndListNoFieldTwice) {
  World w;
  // Two types from the game's registry come first as the control: correctly registered ones must
  // give no line.
  EXPECT_EQ(
      Joined(layout_checker::CheckFieldTables({engine::TypeRegistry::Find("Mud_local"),
                                               engine::TypeRegistry::Find("C_ShoesMananger")})),
      "");
  // Filled in by hand as a local, so the checker receives it by pointer and the registry never
  // hears of it.
  engine::ComponentType forgot;
  forgot.name = "ForgetfulMananger";
  forgot.type = typeid(ForgetfulMananger);
  forgot.create = [] { return std::unique_ptr<engine::Component>(new ForgetfulMananger()); };
  // The builder writes into forgot itself, so what is added through it later shows up when the
  // same pointer is checked again.
  engine::TypeBuilder<ForgetfulMananger> b(forgot);
  b.Field("own", &ForgetfulMananger::own);
  std::string said = Joined(layout_checker::CheckFieldTables({&forgot}));
  EXPECT_NE(said.find("ForgetfulMananger derives from the component LevelsManagerBase but its "
                      "registration does not name it"),
            std::string::npos)
      << said;

  // With the base named, its fields count as this type's too. That settles the first complaint and
  // makes the eLevel listed next a duplicate.
  b.Base<LevelsManagerBase>();
  b.Field("eLevel", &ForgetfulMananger::eLevel);  // listed again by hand
  said = Joined(layout_checker::CheckFieldTables({&forgot}));
  // An exact match this time: the complaint about the base must be gone and the duplicate must be
  // the only line left.
  EXPECT_EQ(said, "ForgetfulMananger lists the field eLevel twice (its base has it)\n");
}

}  // namespace
