// Layouts: every field kind read from a file, the errors that name file, object path and
// field, and Instantiate of templates.
#include "engine/core/loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/engine.h"
#include "engine/core/event_list.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
// The order carries meaning: layouts may store a mood as a number, so 1 reads as Busy and 7 is
// refused. The enum_name case also expects its error to list the names in exactly this order.
enum class Mood { Calm, Busy, Sleepy };
ENGINE_ENUM(Mood, Calm, Busy, Sleepy);

// An asset kind for the tests: a text file; "broken" inside makes it a damaged file.
struct Note {
  // Holds only the first line of the file, because the loader below reads with a single getline.
  std::string text;
};
// The constant exists for its initialiser, which registers the .txt loader while the program's
// globals are set up, before a test can ask for a Note. Its value is not used.
const bool kNoteLoader = [] {
  Resources::RegisterLoader<Note>({".txt"}, [](const std::string&, const std::string& file) {
    // An empty path gives a null note without touching the disk. That is a different outcome from
    // a file that exists but is damaged, which throws below.
    if (file.empty()) return std::shared_ptr<Note>();
    std::ifstream in(file);
    auto n = std::make_shared<Note>();
    std::getline(in, n->text);
    // The path goes into the message because the damaged_asset case expects "broken.txt: damaged
    // note" in the same line as the object path and the field name.
    if (n->text == "broken") throw LoadError(file + ": damaged note");
    return n;
  });
  return true;
}();

// The component most of these tests load. Its registered fields are the input, filled from JSON,
// while the unregistered ones at the end record which calls reached it and with what argument.
class LoaderProbe : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Mood mood = Mood::Calm;
  vec2 v2{0};
  vec3 v3{0};
  Color tint;
  Rect area;
  std::vector<int> numbers;
  std::vector<vec3> points;
  AnimationCurve curve;
  Gradient fade;
  Ref<GameObject> other;
  Ref<LoaderProbe> peer;
  Ref<Transform> spot;
  std::vector<Ref<GameObject>> list;
  std::shared_ptr<const Note> note;
  EventList onDone;

  // Not fields: what the calls did.
  int awakes = 0, pings = 0, total = 0;
  // Stays false if Awake runs before "other" is resolved, so it catches a wrong order that looking
  // at the reference after the load would miss.
  bool refsSetInAwake = false;
  std::string said;
  GameObject* picked = nullptr;

  void Awake() override {
    ++awakes;
    // Samples the reference at the moment of the call. By the time a test can look, the load is
    // over and the reference would be set either way.
    refsSetInAwake = static_cast<bool>(other);
  }
  void Ping() { ++pings; }
  void Add(int n) { total += n; }
  void SetMood(Mood m) { mood = m; }
  void Say(std::string s) { said = s; }
  void Pick(GameObject* g) { picked = g; }
};
// The names listed here are the JSON keys a layout may use for this component, and a key that is
// not registered fails with "no field". A new field that layouts should set must be added here.
// The counters are left out on purpose: they must start from their initialisers in each object,
// including copies made by Instantiate.
ENGINE_COMPONENT(LoaderProbe, count, speed, flag, label, mood, v2, v3, tint, area, numbers, points,
                 curve, fade, other, peer, spot, list, note, onDone);
// Makes these methods callable by name from an onDone entry. Between them they cover no argument,
// an integer, an enum, a string and an object reference, and the loader checks "arg" against the
// parameter: "x" for Add fails with "takes an integer".
ENGINE_METHODS(LoaderProbe, Ping, Add, SetMood, Say, Pick);

// Creates missing parent directories first, since ofstream does not, which lets callers write
// "Props/Chair.json" directly. Binary mode keeps bytes such as \r\n and zeros unchanged on every
// platform. The temporary stream is destroyed at the end of the statement, so the file is flushed
// and closed before a caller loads it.
void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A world whose resources live in its temporary directory.
struct LayoutWorld {
  engine::testing::World w;
  // Must stay declared after w: members are initialised in declaration order, and this initialiser
  // already calls w.dataDir().
  std::string res = w.dataDir() + "/res";
  LayoutWorld() {
    // With this root set, the asset name "hello" in a layout finds hello.txt here, and
    // "../../etc/passwd" is refused for leaving the resources.
    Resources::SetRoots({res});
    Write(res + "/hello.txt", "hi there");
    Write(res + "/broken.txt", "broken");
  }
  // Layouts go beside the resource directory, not into it, and are loaded by the returned path.
  // Templates and assets that must be found by name are written under res instead.
  std::string File(const std::string& name, const std::string& text) {
    std::string p = w.dataDir() + "/" + name;
    Write(p, text);
    return p;
  }
};

// References are paths that start with the root's own name, "." is the object that holds the
// component, and "#Type" picks a component. The root's component points at Shelf and Book, which
// appear later in the text, so references can only be resolved once the whole tree exists. The
// leading comment line is part of the test too: the parser has to accept it.
const char* kRoom = R"J(
// Every field kind once. The shelf starts hidden.
{
  "format": "tidyhouse-layout",
  "name": "Room", "tag": "Level", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": 2},
  "components": [
    {"type": "LoaderProbe", "count": 7, "speed": 2.5, "flag": true, "label": "hi",
     "mood": "Sleepy", "v2": [1, 2], "v3": [1, 2, 3], "tint": "#FF000080", "area": [0, 1, 4, 2],
     "numbers": [1, 2, 3], "points": [[0, 0, 0], [1, 1]],
     "curve": [[0, 0], [1, 2, 0, 0]],
     "fade": {"colors": [["#FFFFFF", 0]], "alphas": [[1, 0], [0, 1]]},
     "other": "Room/Shelf", "peer": "Room/Shelf/Book#LoaderProbe", "spot": "Room/Shelf/Book",
     "list": ["Room/Shelf", ".", {"path": "Room/Shelf/Book", "type": "GameObject"}, null],
     "note": "hello",
     "onDone": [
       {"target": "Room/Shelf/Book", "type": "LoaderProbe", "method": "Ping"},
       {"target": "Room/Shelf/Book", "type": "LoaderProbe", "method": "Add", "arg": 5},
       {"target": "Room/Shelf/Book", "type": "LoaderProbe", "method": "SetMood", "arg": "Busy"},
       {"target": "Room", "type": "LoaderProbe", "method": "Say", "arg": "done"},
       {"target": "Room", "type": "LoaderProbe", "method": "Pick", "arg": {"path": "Room/Shelf"}}
     ]}
  ],
  "children": [
    {"name": "Shelf", "active": false, "transform": {"position": [0, 1], "scale": [2, 3]},
     "components": [{"type": "BoxCollider", "enabled": false, "size": [2, 1, 1], "isTrigger": true}],
     "children": [{"name": "Book", "components": [{"type": "LoaderProbe", "enabled": false, "mood": 1}]}]}
  ]
}
)J";

TEST(Loader, EveryFieldKindFromAFile) {
  LayoutWorld lw;
  GameObject* room = Loader::LoadLayout(lw.File("room.json", kRoom));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  EXPECT_EQ(room->tag, "Level");
  EXPECT_EQ(room->layer, 3);
  EXPECT_EQ(room->transform()->localPosition(), vec3(1, 2, 3));
  // The angle is compared with a tolerance because a rotation given in degrees can pick up
  // rounding on its way through the transform.
  EXPECT_NEAR(room->transform()->localEulerAngles().z, 90, 1e-3);
  EXPECT_EQ(room->transform()->localScale(), vec3(2));

  auto* p = room->GetComponent<LoaderProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->mood, Mood::Sleepy);
  EXPECT_EQ(p->v2, vec2(1, 2));
  EXPECT_EQ(p->v3, vec3(1, 2, 3));
  // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_EQ(p->tint, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(p->area, (Rect{0, 1, 4, 2}));
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  // The second point is written as [1, 1]; a vec3 with two numbers gets z = 0. Four numbers are
  // refused, as the vector.json case shows.
  EXPECT_EQ(p->points, (std::vector<vec3>{vec3(0), vec3(1, 1, 0)}));
  // Curve keys put time first: [1, 2, 0, 0] is the value 2 at time 1. Evaluating exactly on a key
  // avoids depending on the interpolation between keys.
  EXPECT_FLOAT_EQ(p->curve.Evaluate(1), 2);
  // Gradient keys are the other way round from curve keys, with the value before the time: [1, 0]
  // is alpha 1 at time 0, and [0, 1] is alpha 0 at time 1.
  EXPECT_FLOAT_EQ(p->fade.Evaluate(1).a, 0);
  ASSERT_TRUE(p->note);
  EXPECT_EQ(p->note->text, "hi there");

  GameObject* shelf = room->transform()->Find("Shelf")->gameObject();
  GameObject* book = room->transform()->Find("Shelf/Book")->gameObject();
  EXPECT_FALSE(shelf->activeSelf());
  EXPECT_EQ(shelf->transform()->localScale(), vec3(2, 3, 1));  // a flat scale keeps z at 1
  auto* box = shelf->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->enabled);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->size, vec3(2, 1, 1));
  auto* bookProbe = book->GetComponent<LoaderProbe>();
  EXPECT_FALSE(bookProbe->enabled());
  EXPECT_EQ(bookProbe->mood, Mood::Busy);  // an enum by number

  // References: objects, components, transforms, lists, the object itself.
  EXPECT_EQ(p->other.get(), shelf);
  EXPECT_EQ(p->peer.get(), bookProbe);
  EXPECT_EQ(p->spot.get(), book->transform());
  // The null entry keeps its slot as an empty reference, so the list has four items and the
  // indexes match the file. This is an ASSERT because the lines below index into the list.
  ASSERT_EQ(p->list.size(), 4u);
  EXPECT_EQ(p->list[0].get(), shelf);
  EXPECT_EQ(p->list[1].get(), room);
  EXPECT_EQ(p->list[2].get(), book);
  EXPECT_FALSE(p->list[3]);
  EXPECT_TRUE(p->refsSetInAwake);  // every reference is in place before the first Awake
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(bookProbe->awakes, 0);  // under the hidden shelf

  // The event list calls its targets in order, with their arguments.
  p->onDone.Invoke();
  EXPECT_EQ(bookProbe->pings, 1);
  EXPECT_EQ(bookProbe->total, 5);
  EXPECT_EQ(bookProbe->mood, Mood::Busy);
  EXPECT_EQ(p->said, "done");
  EXPECT_EQ(p->picked, shelf);
  int listened = 0;
  p->onDone.AddListener([&] { ++listened; });
  // Listeners added in code run along with the calls from the file. Ping is called again, so pings
  // goes from 1 to 2, while the new listener has seen only this one Invoke.
  p->onDone.Invoke();
  EXPECT_EQ(bookProbe->pings, 2);
  EXPECT_EQ(listened, 1);

  // A call whose target went is skipped; the others still run.
  DestroyImmediate(book);
  p->said.clear();
  p->onDone.Invoke();
  EXPECT_EQ(p->said, "done");
}

// Wraps one component's JSON in a small tree, so that a case only spells out the broken part and
// its object path is Root/Box. The siblings serve the reference cases: Plain has no components to
// point at, and the two Twins make "Root/Twin" ambiguous.
std::string Box(const std::string& component) {
  return R"({"format": "tidyhouse-layout", "name": "Root", "children": [
    {"name": "Plain"}, {"name": "Twin"}, {"name": "Twin"},
    {"name": "Box", "components": [)" +
         component + "]}]}";
}

struct BadCase {
  const char* file;
  // A std::string and not a char pointer, because binary.json contains zero bytes and is built
  // with an explicit length of 10.
  std::string text;
  std::vector<std::string> says;  // fragments of the one error line, besides the file name
};

TEST(Loader, EveryErrorNamesFileObjectAndField) {
  // Each case holds one mistake. The expected place depends on how far the loader got: a component
  // whose type is unusable is named by index, as components[0].type, and later errors use the type
  // name, as LoaderProbe.count. An object without a usable name is likewise named by its index, as
  // Root/children[0]. For huge_int, 99999999999 is a whole number but exceeds the largest 32-bit
  // int, 2147483647, so it says "out of range" and not "expected an integer".
  const std::vector<BadCase> cases = {
      {"malformed.json",
       R"({"format": "tidyhouse-layout", "name": "A",, })",
       {"malformed JSON", "line 1"}},
      {"binary.json", std::string("\x89PNG\r\n\x1a\n\0\0", 10), {"malformed JSON"}},
      {"foreign.json", R"({"name": "A", "children": []})", {"not a Tidy House layout"}},
      {"scene_as_layout.json",
       R"({"format": "tidyhouse-scene", "objects": []})",
       {"a scene file, not a layout"}},
      {"top_list.json", "[1, 2]", {"not a Tidy House layout"}},
      {"unknown_type.json",
       Box(R"({"type": "Nope"})"),
       {"Root/Box", "field components[0].type", "unknown component type \"Nope\""}},
      {"no_type.json", Box(R"({"count": 1})"), {"Root/Box", "field components[0].type"}},
      {"unknown_field.json",
       Box(R"({"type": "LoaderProbe", "cuont": 1})"),
       {"Root/Box", "field LoaderProbe.cuont", "no field"}},
      {"wrong_int.json",
       Box(R"({"type": "LoaderProbe", "count": "three"})"),
       {"Root/Box", "field LoaderProbe.count", "expected an integer"}},
      {"fraction_int.json",
       Box(R"({"type": "LoaderProbe", "count": 1.5})"),
       {"Root/Box", "field LoaderProbe.count", "expected an integer"}},
      {"huge_int.json",
       Box(R"({"type": "LoaderProbe", "count": 99999999999})"),
       {"Root/Box", "field LoaderProbe.count", "out of range"}},
      {"wrong_bool.json",
       Box(R"({"type": "LoaderProbe", "flag": 1})"),
       {"Root/Box", "field LoaderProbe.flag", "expected a bool"}},
      {"wrong_enabled.json",
       Box(R"({"type": "LoaderProbe", "enabled": "yes"})"),
       {"Root/Box", "field LoaderProbe.enabled", "expected a bool"}},
      {"enum_name.json",
       Box(R"({"type": "LoaderProbe", "mood": "Angry"})"),
       {"Root/Box", "field LoaderProbe.mood", "\"Angry\" is not a Mood (Calm, Busy, Sleepy)"}},
      {"enum_number.json",
       Box(R"({"type": "LoaderProbe", "mood": 7})"),
       {"Root/Box", "field LoaderProbe.mood", "7 is not a Mood"}},
      {"colour.json",
       Box(R"({"type": "LoaderProbe", "tint": "#12345"})"),
       {"Root/Box", "field LoaderProbe.tint", "colour"}},
      {"vector.json",
       Box(R"({"type": "LoaderProbe", "v3": [1, 2, 3, 4]})"),
       {"Root/Box", "field LoaderProbe.v3"}},
      {"list_item.json",
       Box(R"({"type": "LoaderProbe", "numbers": [1, "x"]})"),
       {"Root/Box", "field LoaderProbe.numbers[1]", "expected an integer"}},
      {"curve.json",
       Box(R"({"type": "LoaderProbe", "curve": [[1, 0], [0, 1]]})"),
       {"Root/Box", "field LoaderProbe.curve"}},
      {"unresolved.json",
       Box(R"({"type": "LoaderProbe", "other": "Root/Missing"})"),
       {"Root/Box", "field LoaderProbe.other", "unresolved reference \"Root/Missing\""}},
      {"no_component.json",
       Box(R"({"type": "LoaderProbe", "peer": "Root/Plain"})"),
       {"Root/Box", "field LoaderProbe.peer", "Root/Plain", "has no LoaderProbe"}},
      {"ref_type.json",
       Box(R"({"type": "LoaderProbe", "peer": "Root/Box#BoxCollider"})"),
       {"Root/Box", "field LoaderProbe.peer", "no BoxCollider"}},
      {"ref_unknown_type.json",
       Box(R"({"type": "LoaderProbe", "other": "Root/Box#Nope"})"),
       {"Root/Box", "field LoaderProbe.other", "unknown component type \"Nope\""}},
      {"ambiguous.json",
       Box(R"({"type": "LoaderProbe", "other": "Root/Twin"})"),
       {"Root/Box", "field LoaderProbe.other", "ambiguous reference \"Root/Twin\""}},
      {"ref_list.json",
       Box(R"({"type": "LoaderProbe", "list": ["Root", "Root/Gone"]})"),
       {"Root/Box", "field LoaderProbe.list[1]", "Root/Gone"}},
      {"no_template.json",
       Box(R"({"type": "LoaderProbe", "other": {"template": "Nowhere"}})"),
       {"Root/Box", "field LoaderProbe.other", "no template \"Nowhere\""}},
      {"missing_asset.json",
       Box(R"({"type": "LoaderProbe", "note": "nothing"})"),
       {"Root/Box", "field LoaderProbe.note", "no Note named \"nothing\""}},
      {"damaged_asset.json",
       Box(R"({"type": "LoaderProbe", "note": "broken"})"),
       {"Root/Box", "field LoaderProbe.note", "broken.txt: damaged note"}},
      {"escaping_asset.json",
       Box(R"({"type": "LoaderProbe", "note": "../../etc/passwd"})"),
       {"Root/Box", "field LoaderProbe.note", "inside the resources"}},
      {"event_method.json",
       Box(R"({"type": "LoaderProbe", "onDone": [{"target": "Root/Box", "type": "LoaderProbe", "method": "Nope"}]})"),
       {"Root/Box", "field LoaderProbe.onDone[0]", "no registered method \"Nope\""}},
      {"event_arg.json",
       Box(R"({"type": "LoaderProbe", "onDone": [{"target": "Root/Box", "type": "LoaderProbe", "method": "Add", "arg": "x"}]})"),
       {"Root/Box", "field LoaderProbe.onDone[0]", "takes an integer"}},
      {"event_no_arg.json",
       Box(R"({"type": "LoaderProbe", "onDone": [{"target": "Root/Box", "type": "LoaderProbe", "method": "Add"}]})"),
       {"Root/Box", "field LoaderProbe.onDone[0]", "takes an integer"}},
      {"event_enum_arg.json",
       Box(R"({"type": "LoaderProbe", "onDone": [{"target": "Root/Box", "type": "LoaderProbe", "method": "SetMood", "arg": "Angry"}]})"),
       {"Root/Box", "field LoaderProbe.onDone[0]", "is not a Mood"}},
      {"event_target.json",
       Box(R"({"type": "LoaderProbe", "onDone": [{"target": "Root/Plain", "type": "LoaderProbe", "method": "Ping"}]})"),
       {"Root/Box", "field LoaderProbe.onDone[0]", "no LoaderProbe"}},
      {"event_key.json",
       Box(R"({"type": "LoaderProbe", "onDone": [{"target": "Root/Box", "type": "LoaderProbe", "method": "Ping", "when": 1}]})"),
       {"Root/Box", "field LoaderProbe.onDone[0]", "unknown key \"when\""}},
      {"object_key.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "colour": 1})",
       {"Root", "field colour", "unknown key"}},
      {"no_name.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "children": [{"tag": "x"}]})",
       {"Root/children[0]", "field name"}},
      {"slash_name.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "children": [{"name": "a/b"}]})",
       {"Root/children[0]", "field name", "'/'"}},
      {"transform_key.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "children": [{"name": "A", "transform": {"pos": [1, 2]}}]})",
       {"Root/A", "field transform.pos", "unknown key"}},
      {"copy_unknown.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "children": [{"copy": "Mug"}]})",
       {"Root/children[0]", "field copy", "no template \"Mug\""}},
      {"copy_loop.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "templates": {"A": {"copy": "B"}, "B": {"copy": "A"}},
           "children": [{"copy": "A", "name": "X"}]})",
       {"field copy", "the template \"A\" copies itself"}},
      {"templates_below_root.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "children": [{"name": "A", "templates": {}}]})",
       {"Root/A", "field templates", "unknown key"}},
      {"transform_value.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "transform": {"position": "here"}})",
       {"Root", "field transform.position"}},
      {"transform_component.json",
       Box(R"({"type": "RectTransform"})"),
       {"Root/Box", "field components[0].type", "\"transform\""}},
      {"rect_field.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "children": [{"name": "Panel", "rect": {"sizeDlta": [1, 2]}}]})",
       {"Root/Panel", "field rect.sizeDlta", "RectTransform has no field"}},
      {"collider_enabled.json",
       Box(R"({"type": "BoxCollider", "enabled": 1})"),
       {"Root/Box", "field BoxCollider.enabled", "expected a bool"}},
      {"duplicate_key.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "name": "Again"})",
       {"malformed JSON", "\"name\" appears twice"}},
      {"active.json",
       R"({"format": "tidyhouse-layout", "name": "Root", "active": "no"})",
       {"Root", "field active", "expected a bool"}},
  };
  // One world serves all the cases, so log lines pile up from case to case. That is why the loop
  // compares the counts with those taken just before each load.
  LayoutWorld lw;
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = lw.File(c.file, c.text);
    size_t objects = Engine::Get().objectCount();
    int errors = Log::Count(LogLevel::Error);
    EXPECT_EQ(Loader::LoadLayout(path), nullptr);
    // An ASSERT, because the next line takes the newest log entry: without a new one it would read
    // an earlier case's error, or an empty list. A failure here ends the whole test, and
    // SCOPED_TRACE tells which case it was.
    ASSERT_EQ(Log::Count(LogLevel::Error), errors + 1);  // one line per failed load
    std::string line = Log::Captured().back().text;
    EXPECT_NE(line.find(c.file), std::string::npos) << line;
    for (const std::string& s : c.says) EXPECT_NE(line.find(s), std::string::npos) << line;
    // The object count must return to its value before the load even when the error comes late, as
    // with an unresolved reference, where the tree has to exist before the lookup can fail.
    EXPECT_EQ(Engine::Get().objectCount(), objects) << "a half-built tree was left behind";
  }
}

// Random damage to a good layout: every copy loads or fails with a LoadError, never worse, and
// failures leave nothing behind.
TEST(Loader, DamagedCopiesOfALayoutNeverCrash) {
  LayoutWorld lw;
  const std::string good = kRoom;
  // Mostly characters with a meaning in JSON, comments, paths and numbers, so that damage often
  // hits the structure. The last two are a control character and 0xff, a byte that never occurs in
  // valid UTF-8.
  const std::string alphabet = "{}[]\",:#/.-0123456789eE aZ\\\x01\xff";
  // The fixed seed makes each run produce the same 3000 texts. The code takes remainders of the
  // raw output instead of using the standard distributions, whose results may differ between
  // library implementations.
  std::mt19937 rng(7);
  size_t objects = Engine::Get().objectCount();
  int loaded = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string t = good;
    // One to three edits per copy. The empty check protects the remainder by t.size() below, which
    // would otherwise divide by zero after an erase that removed everything.
    for (int e = 0, n = 1 + static_cast<int>(rng() % 3); e < n && !t.empty(); ++e) {
      size_t at = rng() % t.size();
      switch (rng() % 3) {
        case 0:
          t[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          // Removes one to eight characters; erase stops at the end of the string, so a position
          // near the end is fine.
          t.erase(at, 1 + rng() % 8);
          break;
        default:
          t.insert(at, 1, alphabet[rng() % alphabet.size()]);
          break;
      }
    }
    // Calls the loading steps directly instead of LoadLayout, which turns an error into a log line
    // and a null result. Here the LoadError itself must arrive, and an exception of another type
    // escapes the catch and fails the test.
    try {
      GameObject* g =
          Loader::BuildLayout(Loader::ParseDocument(t, "m.json", kLayoutFormat), "m.json", nullptr);
      Loader::Activate({g});
      DestroyImmediate(g);
      ++loaded;
    } catch (const LoadError&) {
      ++refused;
    }
  }
  // Both outcomes need a minimum, or the loop could pass without testing anything: if every copy
  // were refused, building and activating damaged values would never run.
  EXPECT_GT(refused, 1000);
  EXPECT_GT(loaded, 10);  // some damage lands in comments and names
  EXPECT_EQ(Engine::Get().objectCount(), objects);
}

// Copies of a layout's templates: the template's keys, then the copy's on top of them.
const char* kCups = R"J({
  "format": "tidyhouse-layout", "name": "Room",
  "templates": {
    "Cup": {"tag": "Cup",
            "components": [{"type": "LoaderProbe", "count": 1, "label": "cup", "spot": "./Handle",
                            "curve": [[0, 0], [1, 2]]},
                           {"type": "BoxCollider", "size": [1, 1, 0.2]}],
            "children": [{"name": "Handle", "transform": {"position": [0.5, 0, 0]}}]},
    "BigCup": {"copy": "Cup", "components": [{"type": "LoaderProbe", "count": 5}]}
  },
  "children": [
    {"copy": "Cup", "name": "Cup1", "transform": {"position": [1, 0, 0]},
     "components": [{"type": "LoaderProbe", "label": "first"}, {"type": "LoaderProbe", "count": 9}],
     "children": [{"name": "Handle", "transform": {"position": [-0.5, 0, 0]}}, {"name": "Saucer"}]},
    {"copy": "BigCup", "name": "Cup2"},
    {"copy": "Cup", "name": "Cup3", "active": false}
  ]})J";

TEST(Loader, ACopyOfATemplateTakesItsOverrides) {
  LayoutWorld lw;
  GameObject* room = Loader::LoadLayout(lw.File("cups.json", kCups));
  ASSERT_NE(room, nullptr);
  GameObject* cup1 = room->transform()->Find("Cup1")->gameObject();
  EXPECT_EQ(cup1->tag, "Cup");
  EXPECT_EQ(cup1->transform()->localPosition(), vec3(1, 0, 0));
  auto probes = cup1->GetComponents<LoaderProbe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->count, 1);  // kept from the template
  EXPECT_EQ(probes[0]->label, "first");
  EXPECT_FLOAT_EQ(probes[0]->curve.Evaluate(1), 2);
  EXPECT_EQ(probes[1]->count, 9);  // a second one of the type: added
  // Two children, Handle and Saucer. A third would mean that the copy's Handle was added next to
  // the template's instead of being merged with it.
  ASSERT_EQ(cup1->transform()->childCount(), 2);
  Transform* handle = cup1->transform()->Find("Handle");
  EXPECT_EQ(handle->localPosition(), vec3(-0.5f, 0, 0));
  EXPECT_EQ(probes[0]->spot.get(), handle) << "a template's \"./\" is below its own copy";
  ASSERT_NE(cup1->GetComponent<BoxCollider>(), nullptr);

  GameObject* cup2 = room->transform()->Find("Cup2")->gameObject();
  auto* big = cup2->GetComponent<LoaderProbe>();
  EXPECT_EQ(big->count, 5);
  EXPECT_EQ(big->label, "cup");
  // The relative path has to be resolved for each copy, even when it was inherited through BigCup:
  // Cup2's spot is Cup2's own Handle, not Cup1's.
  EXPECT_EQ(big->spot.get(), cup2->transform()->Find("Handle"));
  EXPECT_FALSE(room->transform()->Find("Cup3")->gameObject()->activeSelf());
  EXPECT_EQ(room->transform()->childCount(), 3) << "templates are not objects of the layout";
}

TEST(Loader, MissingFileIsAnErrorNamingIt) {
  LayoutWorld lw;
  EXPECT_EQ(Loader::LoadLayout(lw.w.dataDir() + "/nowhere.json"), nullptr);
  EXPECT_TRUE(Log::Contains("nowhere.json: can't read the file"));
}

// Mixes references into the chair's own tree with one to another template, Props/Lamp, and
// includes an event whose target and argument both lie inside. Instantiate must tell the two kinds
// apart.
const char* kChair = R"J({
  "format": "tidyhouse-layout", "name": "Chair",
  "components": [{"type": "LoaderProbe", "other": "Chair/Leg", "peer": "Chair/Leg#LoaderProbe",
    "spot": "Chair/Leg", "list": [{"template": "Props/Lamp"}, "Chair"], "note": "hello",
    "onDone": [{"target": "Chair/Leg", "type": "LoaderProbe", "method": "Pick", "arg": {"path": "Chair/Leg"}}]}],
  "children": [{"name": "Leg", "transform": {"position": [0, -1, 0]},
                "components": [{"type": "LoaderProbe", "count": 4}]}]
})J";

TEST(Loader, InstantiateRewritesInnerReferencesAndKeepsOuterOnes) {
  LayoutWorld lw;
  // Both files must be written before the chair is loaded, since its list names the lamp as a
  // template and loading resolves that reference.
  Write(lw.res + "/Props/Chair.json", kChair);
  Write(lw.res + "/Props/Lamp.json", R"({"format": "tidyhouse-layout", "name": "Lamp"})");
  GameObject* tmpl = Resources::LoadTemplate("Props/Chair");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Props/Chair"), tmpl);  // cached
  EXPECT_TRUE(Resources::IsTemplate(tmpl));
  auto* tp = tmpl->GetComponent<LoaderProbe>();
  GameObject* lamp = Resources::LoadTemplate("Props/Lamp");
  EXPECT_EQ(tp->list[0].get(), lamp);

  // Templates sleep: no lifecycle calls, not found among the scene's objects.
  lw.w.Frames(2);
  EXPECT_EQ(tp->awakes, 0);
  EXPECT_TRUE(FindObjectsOfType<LoaderProbe>(true).empty());
  EXPECT_EQ(GameObject::Find("Chair"), nullptr);

  GameObject* a = Instantiate(tmpl);
  ASSERT_NE(a, nullptr);
  auto* ap = a->GetComponent<LoaderProbe>();
  EXPECT_EQ(ap->awakes, 1);  // inside the call
  EXPECT_TRUE(ap->refsSetInAwake);
  EXPECT_EQ(a->scene(), Engine::Get().activeScene());
  GameObject* leg = a->transform()->Find("Leg")->gameObject();
  EXPECT_EQ(ap->other.get(), leg);
  EXPECT_EQ(ap->peer.get(), leg->GetComponent<LoaderProbe>());
  EXPECT_EQ(ap->spot.get(), leg->transform());
  EXPECT_EQ(ap->list[0].get(), lamp);  // outside the copied tree: kept
  EXPECT_EQ(ap->list[1].get(), a);
  EXPECT_EQ(ap->note, tp->note);  // assets are shared
  EXPECT_EQ(leg->GetComponent<LoaderProbe>()->count, 4);
  // The event's target and its argument both have to be rewritten: the copy's leg must receive the
  // call, and it must receive itself, not the template's leg.
  ap->onDone.Invoke();
  EXPECT_EQ(leg->GetComponent<LoaderProbe>()->picked, leg);
  EXPECT_EQ(tmpl->transform()->Find("Leg")->gameObject()->GetComponent<LoaderProbe>()->pings, 0);

  // A second copy is its own tree; the template itself is untouched.
  GameObject* b = Instantiate(tmpl, a->transform());
  EXPECT_EQ(b->GetComponent<LoaderProbe>()->other.get(), b->transform()->Find("Leg")->gameObject());
  EXPECT_EQ(tp->other.get(), tmpl->transform()->Find("Leg")->gameObject());

  // Copying part of a live tree keeps references that point outside the part.
  auto* legProbe = leg->GetComponent<LoaderProbe>();
  // Sets up one reference of each kind for a copy of the leg alone. The chair "a" lies above the
  // copied part, so it is kept; the probe lies inside, so the copy's peer must become the copy
  // itself. The values were changed on the live object, which shows that the copy is taken from it
  // and not from the template.
  legProbe->other = a;
  legProbe->peer = legProbe;
  auto* copy = Instantiate(leg)->GetComponent<LoaderProbe>();
  EXPECT_EQ(copy->other.get(), a);
  EXPECT_EQ(copy->peer.get(), copy);
}

TEST(Loader, DamagedTemplateLogsOnceAndMissingOneIsQuiet) {
  LayoutWorld lw;
  Write(lw.res + "/Bad.json", Box(R"({"type": "LoaderProbe", "count": true})"));
  EXPECT_EQ(Resources::LoadTemplate("Missing"), nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);  // the caller says what it missed
  EXPECT_EQ(Resources::LoadTemplate("Bad"), nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  // Pins the shape of the message: file, then object path, then field, the same order that layouts
  // loaded by path use.
  EXPECT_TRUE(Log::Contains("Bad.json: Root/Box, field LoaderProbe.count"));
  // A template that names itself as a reference would need itself while it is still loading. The
  // load has to end with a null result and a message instead of recursing.
  Write(lw.res + "/Self.json", Box(R"({"type": "LoaderProbe", "other": {"template": "Self"}})"));
  EXPECT_EQ(Resources::LoadTemplate("Self"), nullptr);
  EXPECT_TRUE(Log::Contains("refers to itself"));
}

}  // namespace
