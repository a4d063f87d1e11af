// The rooftop room's drag-to-target movers (bird-cage trash, tea-table things, rooftop trash):
// the drop into the goal and the flight there, the glide back after a miss, the grab on the
// first drag frame, and that a piece is counted once however it is grabbed during its intro.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chores/bedroom_loft_rooftop/tum_bird_cage_object_move.h"
#include "chores/bedroom_loft_rooftop/tum_table_tea_object_move.h"
#include "chores/bedroom_loft_rooftop/tum_trash_obj_move.h"
#include "chores/bedroom_loft_rooftop/tum_trash_view.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/toolkit/c_arrows.h"

using namespace engine;
using engine::testing::World;

namespace {

class Counter : public Behaviour, public ITumCount {
 public:
  int count = 0;
  void AddCount() override { ++count; }
};

std::string OneShots() {
  auto* m = C_SaundMananger::mc_this.get();
  std::string s;
  for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1})
    if ((*v)->isPlaying()) s += (*v)->clip->name + ";";
  return s;
}
bool Plays(const std::string& clip) { return OneShots().find(clip) != std::string::npos; }

int ArrowsOver(GameObject* g) {
  int n = 0;
  for (auto& a : C_Arrows::mc_this->mh_arrow)
    if (a->parent() == g->transform()) ++n;
  return n;
}

enum class Kind { Bird, Tea, Trash };
const char* Name(Kind k) { return k == Kind::Bird ? "bird" : k == Kind::Tea ? "tea" : "trash"; }

// A holder at (-2, -2); the goal collider "Bin" at (2, 1) one unit behind the item's plane,
// where the probe from the item's own centre meets it first; the drop target's highlight, whose
// world position is the landing place, at (2, 1.5, 0.5) under a "Can" object.
class Rooftop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DevLevel::LoadGameScene());
    counter = GameObject::Create("Manager")->AddComponent<Counter>();
    GameObject* bin = GameObject::Create("Bin");
    bin->transform()->SetPosition({2, 1, 1});
    bin->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};
    can = GameObject::Create("Can");
    can->transform()->SetPosition({2, 1, 0.5f});
    GameObject* goal = GameObject::Create("Goal", can->transform());
    GameObject* ghost = GameObject::Create("Ghost", goal->transform());
    ghost->transform()->SetLocalPosition({0, 0.5f, 0});
    target = goal->AddComponent<C_Target>();
    target->mh_target = ghost;
    target->mh_spriteRenderer = ghost->AddComponent<SpriteRenderer>();
    target->pos = {{0, 0.5f, 0}};
    holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({-2, -2, 0});
    GameObject* view = GameObject::Create("View");
    view->transform()->SetPosition({0, -3, 0});
    GameObject* tin = GameObject::Create("Tin", view->transform());
    GameObject* inView = GameObject::Create("InView");
    inView->transform()->SetPosition({1, -1, 0});
    trashView = view->AddComponent<Tum_TrashView>();
    trashView->trashcan = tin;
    trashView->moveView = inView->transform();
  }

  TumMover* Make(Kind k) {
    GameObject* g = GameObject::Create(std::string(Name(k)));
    g->SetActive(false);
    g->AddComponent<SpriteRenderer>();
    g->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.2f};
    GameObject::Create("Ray", g->transform());
    TumMover* m = nullptr;
    switch (k) {
      case Kind::Bird: {
        auto* b = g->AddComponent<C_TumBirdCage_ObjectMove>();
        b->cageManager = counter;
        b->mh_trashcan = trashView;
        m = b;
        break;
      }
      case Kind::Tea: {
        auto* t = g->AddComponent<C_Tum_TableTea_ObjectMove>();
        t->c_Tum_CleanTableTeaManager = counter;
        t->thisSprite = g->GetComponent<SpriteRenderer>();
        GameObject* shadow = GameObject::Create("Shadow", g->transform());
        t->mh_shadow = shadow;
        m = t;
        break;
      }
      case Kind::Trash: {
        auto* t = g->AddComponent<C_TumTrash_ObjMove>();
        t->c_tableCabinetMananger = counter;
        GameObject::Create("bong", g->transform());
        m = t;
        break;
      }
    }
    m->c_target = target;
    m->mh_ray = g->transform()->Find("Ray");
    m->targetName = "Bin";
    m->ac_scaleStart = AnimationCurve::Linear(0, 0.2f, 1, 1);
    m->ac_returnX = AnimationCurve::Linear(0, 0, 1, 0);
    m->ac_returnY = AnimationCurve::Linear(0, 0, 1, 0);
    m->usedX = AnimationCurve::Linear(0, 0, 1, 0);
    m->usedY = AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 0), Keyframe(1, 0)});
    g->SetActive(true);
    return m;
  }
  void Start(TumMover* m) {
    if (auto* b = dynamic_cast<C_TumBirdCage_ObjectMove*>(m)) b->StartGame(holder);
    if (auto* t = dynamic_cast<C_Tum_TableTea_ObjectMove*>(m)) t->StartGame(holder);
    if (auto* t = dynamic_cast<C_TumTrash_ObjMove*>(m)) t->StartGame(holder);
  }
  TumMover* Ready(Kind k) {
    TumMover* m = Make(k);
    Start(m);
    w.Advance(1.3f);
    EXPECT_TRUE(m->_activ);
    return m;
  }
  void DragTo(TumMover* m, vec3 to) {
    w.Press(m->transform()->position());
    w.MoveTo(to, 6);
    w.Release();
  }

  World w;
  Counter* counter = nullptr;
  C_Target* target = nullptr;
  GameObject* can = nullptr;
  GameObject* holder = nullptr;
  Tum_TrashView* trashView = nullptr;
};

struct Flight {
  Kind kind;
  float rate;       // of normalised time per second
  std::string tag;  // posted on the release
  bool hidden;      // gone once landed
};
void PrintTo(const Flight& f, std::ostream* os) { *os << Name(f.kind); }

class RooftopFlight : public Rooftop, public ::testing::WithParamInterface<Flight> {};

// Dropped over the bin: the tag, the flight in world space that ends on the highlight's place
// after 1/rate s, one report, then it stays inert where it landed.
TEST_P(RooftopFlight, ADropOverTheGoalFliesOntoItsPlaceAndReportsOnce) {
  const Flight& f = GetParam();
  TumMover* m = Ready(f.kind);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  const vec3 place = target->mh_target->transform()->position();
  DragTo(m, {2, 1, 0});
  EXPECT_EQ(posted, std::vector<std::string>{f.tag});
  EXPECT_FALSE(m->_activ);
  EXPECT_TRUE(m->targetActive) << "the latch stays set once placed";
  EXPECT_EQ(m->_pos, place);
  EXPECT_EQ(m->transform()->localScale(), vec3(1)) << "its resting scale in flight";
  w.Advance(0.9f / f.rate);
  EXPECT_EQ(counter->count, 0);
  w.Advance(0.2f / f.rate);
  EXPECT_EQ(counter->count, 1);
  // On the highlight, which the can's squash may carry with the piece inside.
  const vec3 now = target->mh_target->transform()->position();
  EXPECT_NEAR(m->transform()->position().x, now.x, 1e-4f);
  EXPECT_NEAR(m->transform()->position().y, now.y, 1e-4f);
  EXPECT_EQ(m->gameObject()->activeSelf(), !f.hidden);
  // Pressed and dragged again where it lies: nothing moves, nothing is counted.
  if (m->gameObject()->activeSelf()) {
    const vec3 at = m->transform()->position();
    DragTo(m, {2, 1, 0});
    w.Advance(1);
    EXPECT_EQ(m->transform()->position(), at);
  }
  EXPECT_EQ(counter->count, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RooftopFlight,
                         ::testing::Values(Flight{Kind::Bird, 1.2f, "Tum_Bird_Trash", true},
                                           Flight{Kind::Tea, 1.2f, "Tum_TableTea", false},
                                           Flight{Kind::Trash, 1, "TumTrash", true}));

// A miss: ReturnItem, a glide of 0.5 s to the holder's origin in its space, keeping local z;
// then it can be taken again.
TEST_F(Rooftop, AMissGlidesBackToTheHolderAndCanBeTakenAgain) {
  for (Kind k : {Kind::Bird, Kind::Tea, Kind::Trash}) {
    SCOPED_TRACE(Name(k));
    TumMover* m = Ready(k);
    m->transform()->SetLocalPosition({0, 0, 0.3f});
    DragTo(m, {-4, 1, 0});
    EXPECT_TRUE(Plays("Saund/OtherSaund/ReturnItem"));
    EXPECT_FALSE(m->_activ);
    EXPECT_FALSE(m->targetActive);
    w.Advance(0.25f);
    EXPECT_LT(m->transform()->localPosition().y, 3);
    EXPECT_GT(m->transform()->localPosition().y, 0);
    w.Advance(0.3f);
    EXPECT_TRUE(m->_activ);
    EXPECT_NEAR(m->transform()->localPosition().x, 0, 1e-5f);
    EXPECT_NEAR(m->transform()->localPosition().y, 0, 1e-5f);
    EXPECT_NEAR(m->transform()->localPosition().z, 0.3f, 1e-5f);
    EXPECT_EQ(counter->count, 0);
    DragTo(m, {2, 1, 0});
    w.Advance(1.1f);
    EXPECT_EQ(counter->count, 1);
    counter->count = 0;
    m->gameObject()->SetActive(false);
  }
}

// The bird-cage and tea items take touches while they grow. Dropped on the goal then, the end
// of the scale-in must not arm them again: the flight is not taken over, the piece is counted
// once.
TEST_F(Rooftop, ATakeDuringTheScaleInIsCountedOnce) {
  for (Kind k : {Kind::Bird, Kind::Tea}) {
    SCOPED_TRACE(Name(k));
    TumMover* m = Make(k);
    Start(m);
    EXPECT_TRUE(m->_activ);
    w.Advance(0.6f);  // the scale-in ends in mid-flight
    DragTo(m, {2, 1, 0});
    // A finger comes down where it flies and drags it about.
    w.Press(m->transform()->position());
    w.MoveTo({-3, -3, 0}, 40);
    EXPECT_FALSE(m->_activ);
    w.Release();
    w.Advance(1.5f);
    EXPECT_FALSE(m->_activ);
    EXPECT_EQ(counter->count, 1);
    const vec3 place = target->mh_target->transform()->position();
    EXPECT_NEAR(m->transform()->position().x, place.x, 1e-4f);
    counter->count = 0;
    m->gameObject()->SetActive(false);
  }
}

// A miss during the scale-in: the glide is not taken over by the scale-in's end either.
TEST_F(Rooftop, AMissDuringTheScaleInGlidesHomeUndisturbed) {
  TumMover* m = Make(Kind::Bird);
  Start(m);
  w.Advance(0.9f);
  DragTo(m, {-4, 1, 0});
  w.Advance(0.35f);  // the scale-in has ended during the glide
  EXPECT_FALSE(m->_activ);
  w.Advance(0.25f);
  EXPECT_TRUE(m->_activ);
  EXPECT_NEAR(m->transform()->localPosition().x, 0, 1e-5f);
}

// Held, the bird-cage piece comes 2 nearer and the can swings into view; let go over nothing,
// it goes back to its depth and the can back to its place. Grabbed on the first drag frame (the
// finger was down before it grew), it keeps its depth.
TEST_F(Rooftop, TheBirdCagePieceComesNearerAndBringsTheCan) {
  auto* m = static_cast<C_TumBirdCage_ObjectMove*>(Ready(Kind::Bird));
  Transform* tin = trashView->trashcan->transform();
  w.Press(m->transform()->position());
  EXPECT_TRUE(m->targetActive);
  EXPECT_NEAR(m->transform()->localPosition().z, -2, 1e-5f);
  EXPECT_EQ(m->transform()->localScale(), vec3(1.5f));
  EXPECT_TRUE(Plays("Saund/OtherSaund/TakeItems"));
  EXPECT_TRUE(target->mh_target->activeSelf());
  w.MoveTo({-4, 1, 0}, 31);
  EXPECT_NEAR(tin->position().x, 1, 1e-3f);
  EXPECT_NEAR(tin->position().y, -1, 1e-3f);
  w.Release();
  EXPECT_NEAR(m->transform()->localPosition().z, 0, 1e-5f);
  EXPECT_FALSE(target->mh_target->activeSelf());
  w.Advance(0.35f);
  EXPECT_NEAR(tin->localPosition().x, 0, 1e-4f);
  EXPECT_NEAR(tin->localPosition().y, 0, 1e-4f);
  w.Advance(0.3f);
  ASSERT_TRUE(m->_activ);
  // The drag's first frame grabs it: no depth change.
  m->_activ = false;
  w.Press(m->transform()->position());
  EXPECT_FALSE(m->targetActive);
  m->_activ = true;
  w.MoveTo(m->transform()->position(), 1);
  EXPECT_TRUE(m->targetActive);
  EXPECT_NEAR(m->transform()->localPosition().z, 0, 1e-5f);
  w.Release();
}

// The trash piece: an arrow over its bin and its shadow hidden while held by a press; a grab on
// the first drag frame shows no arrow and keeps the shadow; the shadow is back after a glide.
TEST_F(Rooftop, TheTrashPieceShowsTheArrowAndHidesItsShadowWhilePressed) {
  auto* m = static_cast<C_TumTrash_ObjMove*>(Make(Kind::Trash));
  ASSERT_TRUE(m->bongTf);
  Start(m);
  EXPECT_FALSE(m->_activ) << "the trash waits for its scale-in";
  w.Press(m->transform()->position());
  EXPECT_FALSE(m->targetActive);
  w.Advance(1.3f);  // the finger stays down: grabbed on a drag frame once it has grown
  EXPECT_TRUE(m->targetActive);
  EXPECT_TRUE(m->bongTf->gameObject()->activeSelf());
  EXPECT_EQ(ArrowsOver(target->mh_target.get()), 0);
  w.MoveTo({-4, 1, 0}, 4);
  w.Release();
  w.Advance(0.6f);
  ASSERT_TRUE(m->_activ);
  w.Press(m->transform()->position());
  EXPECT_FALSE(m->bongTf->gameObject()->activeSelf());
  ASSERT_EQ(ArrowsOver(target->mh_target.get()), 1);
  for (auto& a : C_Arrows::mc_this->mh_arrow)
    if (a->parent() == target->mh_target->transform()) {
      EXPECT_NEAR(a->localPosition().y, 2, 0.05f);
      EXPECT_NEAR(a->localScale().x, 2.5f, 1e-5f);
    }
  w.MoveTo({-4, 1, 0}, 4);
  w.Release();
  EXPECT_EQ(ArrowsOver(target->mh_target.get()), 0) << "arrows parked on release";
  w.Advance(0.6f);
  EXPECT_TRUE(m->bongTf->gameObject()->activeSelf());
}

struct Apex {
  float startY;  // the piece's world y when let go
  float peak;    // the flight's y at mid-flight
};
void PrintTo(const Apex& a, std::ostream* os) { *os << "from y " << a.startY; }

class TrashApex : public Rooftop, public ::testing::WithParamInterface<Apex> {};

// The bin's own origin is at y 1: the arc peaks at 3, or 1 over a piece lying higher, or 1.5
// over one lying less than 0.5 below 3.
TEST_P(TrashApex, TheArcPeaksOverTheBinOrOverThePiece) {
  auto* m = static_cast<C_TumTrash_ObjMove*>(Ready(Kind::Trash));
  // The bin's collider under every start height: a tall one.
  GameObject* tall = GameObject::Create("Bin");
  tall->transform()->SetPosition({5, 2, 1});
  tall->AddComponent<BoxCollider>()->size = {1, 6, 0.2f};
  DragTo(m, {5, GetParam().startY, 0});
  ASSERT_FALSE(m->_activ);
  EXPECT_NEAR(m->usedY.Evaluate(0.5f), GetParam().peak, 1e-4f);
  EXPECT_NEAR(m->usedY.Evaluate(0), GetParam().startY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Heights, TrashApex,
                         ::testing::Values(Apex{0, 3},          // below: the bin's + 2
                                           Apex{2.4f, 3},       // 0.6 below
                                           Apex{2.6f, 4.1f},    // 0.4 below: own + 1.5
                                           Apex{3.5f, 4.5f}));  // above: own + 1

struct TeaSound {
  SoundDefine sound;
  std::string halfWay;  // the clip heard once past mid-flight
  bool magicOnLanding;
};
void PrintTo(const TeaSound& s, std::ostream* os) { *os << s.halfWay; }

class TeaSounds : public Rooftop, public ::testing::WithParamInterface<TeaSound> {};

TEST_P(TeaSounds, ItsDropSoundPlaysHalfWayAndTheChimeOnlyWithoutOne) {
  auto* m = static_cast<C_Tum_TableTea_ObjectMove*>(Ready(Kind::Tea));
  m->soundDefine = GetParam().sound;
  DragTo(m, {2, 1, 0});
  C_SaundMananger::f_SaundClickDone();  // the pick-up's sound
  w.Advance(0.35f);
  EXPECT_FALSE(Plays(GetParam().halfWay));
  w.Advance(0.1f);
  EXPECT_TRUE(Plays(GetParam().halfWay));
  C_SaundMananger::f_SaundClickDone();
  w.Advance(0.45f);
  ASSERT_EQ(counter->count, 1);
  EXPECT_EQ(Plays("Saund/OtherSaund/Magic_7"), GetParam().magicOnLanding);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, TeaSounds,
    ::testing::Values(TeaSound{SoundDefine::None, "Saund/Cabinet/Trash/DropTrash", true},
                      TeaSound{SoundDefine::TakeItems, "Saund/OtherSaund/TakeItems", false}));

// The tea thing's three pictures, its collider off and its shadow once placed, a new parent;
// with useZ it flies at about -5 for three quarters of the way, then to the goal's depth.
TEST_F(Rooftop, ThePlacedTeaThingWearsItsPictureAndCannotBeTouched) {
  auto* m = static_cast<C_Tum_TableTea_ObjectMove*>(Make(Kind::Tea));
  auto sprite = [](const char* n) {
    auto s = std::make_shared<Sprite>();
    s->name = n;
    return SpriteRef(s);
  };
  m->changeSprite = {sprite("rest"), sprite("held"), sprite("placed")};
  m->useZ = true;
  GameObject* table = GameObject::Create("Table");
  m->newParent = table->transform();
  ASSERT_EQ(m->usedZ.length(), 3);
  Start(m);
  EXPECT_EQ(m->thisSprite->sprite->name, "rest");
  EXPECT_FALSE(m->mh_shadow->activeSelf());
  w.Advance(1.3f);
  w.Press(m->transform()->position());
  EXPECT_EQ(m->thisSprite->sprite->name, "held");
  w.MoveTo({-4, 1, 0}, 3);
  w.Release();
  EXPECT_EQ(m->thisSprite->sprite->name, "rest");
  w.Advance(0.6f);
  DragTo(m, {2, 1, 0});
  EXPECT_EQ(m->thisSprite->sprite->name, "placed");
  EXPECT_FALSE(m->boxCollider->enabled);
  EXPECT_TRUE(m->mh_shadow->activeSelf());
  w.Advance(0.3f);
  EXPECT_NEAR(m->transform()->position().z, -5, 0.05f);
  w.Advance(0.6f);
  ASSERT_EQ(counter->count, 1);
  EXPECT_NEAR(m->transform()->position().z, 0.5f, 1e-4f);
  EXPECT_EQ(m->transform()->parent(), table->transform());

  // Laid out at rest: not taken, no intro.
  m->ShowFirstObjectMove(holder);
  EXPECT_FALSE(m->_activ);
  EXPECT_EQ(m->thisSprite->sprite->name, "rest");
  EXPECT_FALSE(m->mh_shadow->activeSelf());
  w.Advance(1.3f);
  EXPECT_FALSE(m->_activ);
}

}  // namespace
