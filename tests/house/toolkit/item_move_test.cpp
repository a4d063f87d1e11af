// The drag item: its starts, the pick-up, the five-ray drop probe (corners count), landings on
// stacked slots with their depths, the return (at once near the grab point, else in 1 s), its
// sounds and its squash.
#include "house/toolkit/item_move.h"

#include <gtest/gtest.h>

#include <any>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_arrows.h"

using namespace engine;
using engine::testing::World;

namespace {

// Stands in for the chore: the items get it as their manager, and it counts the landings they
// report, so a test can tell a landing from a return.
class Counter : public LevelsManagerBase, public IItemDoneMove {
 public:
  int landed = 0;
  void ItemDoneMove() override { ++landed; }
};

// Joins both voices because a sound may be on either one. The tests search the result instead of
// comparing it, since another clip may still be playing beside the expected one.
std::string OneShots() {
  auto* m = C_SaundMananger::mc_this.get();
  std::string s;
  for (auto* v : {&m->mh_LevelsSaundClick_0, &m->mh_LevelsSaundClick_1})
    if ((*v)->isPlaying()) s += (*v)->clip->name + ";";
  return s;
}

// Cups on homes along y = -2; a goal collider (0.6 wide) 1 unit in front of the shelf at
// (0, 2), where the probe, starting 2 units in front of a cup, meets it first.
class Drag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DevLevel::LoadGameScene());
    manager = GameObject::Create("Manager")->AddComponent<Counter>();
    GameObject* goal = GameObject::Create("Goal");
    goal->transform()->SetPosition({0, 2, -1});
    // With this size the goal covers x from -0.3 to 0.3 and y from 1.7 to 2.3, the window that a
    // ray has to pass through.
    goal->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.2f};
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->transform()->SetPosition({0, 2, 0.5f});
    GameObject* ghost = GameObject::Create("Ghost", shelf->transform());
    target = shelf->AddComponent<C_Target>();
    target->mh_target = ghost;
    target->mh_spriteRenderer = ghost->AddComponent<SpriteRenderer>();
    // Slot offsets from the shelf, 0.3 apart. The shelf stands at x 0, so they are also the world
    // x at which the first, second and third item come to rest.
    target->pos = {{0, 0, 0}, {0.3f, 0, 0}, {0.6f, 0, 0}};
  }
  // Builds a cup under a home of its own, so local zero is its resting place and (0.5, 0.5) is
  // where it waits before a start. With start false the cup is left there for the test to start it
  // in another way.
  ItemMove* Cup(float x, bool start = true) {
    GameObject* home = GameObject::Create("Home");
    home->transform()->SetPosition({x, -2, 0});
    GameObject* g = GameObject::Create("Cup", home->transform());
    // Kept inactive until the target, names and collider are in place, so that the item wakes with
    // its fields set.
    g->SetActive(false);
    g->transform()->SetLocalPosition({0.5f, 0.5f, 0});
    g->AddComponent<SpriteRenderer>();
    g->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.2f};
    auto* item = g->AddComponent<ItemMove>();
    item->target = target;
    item->collideName = "Goal";
    item->itemName = "cup";
    g->SetActive(true);
    if (start) item->StartGame(manager, false);
    return item;
  }
  // Grabs the item where it stands now and returns straight after the release. A flight begun by
  // that release is still under way, so callers advance the world before they look at the landing.
  void DragTo(ItemMove* item, vec3 to) {
    w.Press(item->transform()->position());
    w.MoveTo(to, 6);
    w.Release();
  }
  World w;
  Counter* manager = nullptr;
  C_Target* target = nullptr;
};

struct Over {
  vec2 at;    // where the cup is let go
  int probe;  // the ray that meets the goal (-1: none)
};
void PrintTo(const Over& o, std::ostream* os) {
  *os << "at (" << o.at.x << ", " << o.at.y << ") ray " << o.probe;
}

// Drag already derives from the test class, so the parameter comes in through the interface alone;
// TestWithParam would bring in a second test base.
class DragCorners : public Drag, public ::testing::WithParamInterface<Over> {};

TEST_P(DragCorners, AnyOfTheFiveRaysLandsTheItem) {
  ItemMove* cup = Cup(0);
  cup->transform()->SetPosition({GetParam().at, 0});
  EXPECT_EQ(cup->Probe(), GetParam().probe);
  // The cup was placed by hand only to read the probe. It goes back home so that the real drag
  // starts from its usual grab point and not from the place where it is to be dropped.
  cup->transform()->SetLocalPosition(vec3(0));
  DragTo(cup, {GetParam().at, 0});
  w.Advance(0.7f);
  EXPECT_EQ(manager->landed, GetParam().probe >= 0 ? 1 : 0);
}

// The cup reaches 0.4 to each side. At (-0.6, 1.4) its (+, +) corner is at (-0.2, 1.8), inside the
// goal, while the centre and the other corners miss it. At (1.5, 2) even the nearest corners are
// at x 1.1, well outside.
INSTANTIATE_TEST_SUITE_P(Probe, DragCorners,
                         ::testing::Values(Over{{0, 2}, 0},         // the centre
                                           Over{{-0.6f, 1.4f}, 1},  // only (+, +) over it
                                           Over{{-0.6f, 2.6f}, 2},  // (+, -)
                                           Over{{0.6f, 1.4f}, 3},   // (-, +)
                                           Over{{0.6f, 2.6f}, 4},   // (-, -)
                                           Over{{1.5f, 2}, -1}));   // nothing

// Three cups on one target land on its first three slots, each 0.001 nearer the viewer.
TEST_F(Drag, StackedItemsTakeTheSlotsInTurnWithTheirDepths) {
  std::vector<ItemMove*> cups = {Cup(-2), Cup(0), Cup(2)};
  std::vector<std::string> posted;
  // Collects what each landing posts; the payload has to be a string, as any_cast throws on any
  // other type.
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  for (auto* c : cups) c->SetManager(manager);
  for (size_t i = 0; i < cups.size(); ++i) {
    DragTo(cups[i], {0, 2, 0});
    w.Advance(0.7f);
    EXPECT_EQ(manager->landed, int(i) + 1);
    vec3 p = cups[i]->transform()->position();
    // The slot gives x and the shelf's own depth gives the base for z: the third cup rests at x
    // 0.6 and z 0.5 - 0.003 = 0.497. The turn is kept by the shared target, so three separate cups
    // still get three different slots.
    EXPECT_NEAR(p.x, 0.3f * i, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 0.5f - 0.001f * (i + 1), 1e-6f);
    EXPECT_FALSE(cups[i]->active) << "a landing never reactivates it";
  }
  EXPECT_EQ(posted, std::vector<std::string>(3, "cup"));
  EXPECT_FALSE(target->mh_target->activeSelf());
}

// Let go within 0.5 of where it was grabbed: back at once; farther: a 1 s flight.
TEST_F(Drag, TheReturnIsInstantNearTheGrabPointAndTakesASecondElsewhere) {
  ItemMove* cup = Cup(0);
  const vec3 start = cup->startPos;
  // The offset (0.3, 0.4) is 0.5 long, so this drop is on the limit itself, which still counts as
  // near.
  DragTo(cup, start + vec3(0.3f, 0.4f, 0));
  EXPECT_EQ(cup->transform()->position(), start);
  EXPECT_TRUE(cup->active);
  EXPECT_NE(OneShots().find("Saund/OtherSaund/ReturnItem"), std::string::npos);

  // About 2.24 away from the grab point and clear of the goal. The item sleeps during the flight,
  // so it can't be grabbed again until it is home.
  DragTo(cup, start + vec3(2, 1, 0));
  EXPECT_FALSE(cup->active);
  w.Advance(0.5f);
  EXPECT_GT(glm::distance(cup->transform()->position(), start), 0.05f);
  w.Advance(0.52f);
  EXPECT_EQ(cup->transform()->position(), start);
  EXPECT_TRUE(cup->active);
  EXPECT_EQ(manager->landed, 0);
}

TEST_F(Drag, TheLandingSoundReplacesTheChime) {
  ItemMove* plain = Cup(-1);
  DragTo(plain, {0, 2, 0});
  w.Advance(0.62f);
  EXPECT_NE(OneShots().find("Saund/OtherSaund/Magic_7"), std::string::npos);
  // The first cup's chime must have ended by now, or the search for Magic_7 at the end would find
  // that one.
  w.Advance(2);
  ItemMove* cup = Cup(1);
  cup->soundDefine = SoundDefine::sx_cup;
  DragTo(cup, {0, 2, 0});
  w.Advance(0.62f);
  EXPECT_NE(OneShots().find("Saund/Ogg/sx_cup"), std::string::npos);
  EXPECT_EQ(OneShots().find("Magic_7"), std::string::npos);
}

TEST_F(Drag, TheHeldScaleStaysUntilTheReturnOrTheLanding) {
  ItemMove* cup = Cup(0);
  cup->scaleOnDown = 2;
  cup->scaleOnUsed = 0.5f;
  w.Press(cup->transform()->position());
  EXPECT_EQ(cup->transform()->localScale(), vec3(2));
  w.MoveTo({2, 0, 0}, 4);
  EXPECT_EQ(cup->transform()->localScale(), vec3(2));
  // The drop is about 2.8 from the grab point, so the cup still has its 1 s flight ahead, yet the
  // scale is put back in the moment of release.
  w.Release();
  EXPECT_EQ(cup->transform()->localScale(), vec3(1)) << "the return puts the first scale back";
  // Waits out the flight, because the cup takes no new drag before it is active again.
  w.Advance(1.1f);
  DragTo(cup, {0, 2, 0});
  // The used scale is there as soon as the cup is let go over the goal, before its flight to the
  // slot has ended.
  EXPECT_EQ(cup->transform()->localScale(), vec3(0.5f));

  // Without scaleOnDown the grab is 1.5 times the first scale, put back on release.
  ItemMove* other = Cup(-2);
  w.Press(other->transform()->position());
  EXPECT_EQ(other->transform()->localScale(), vec3(1.5f));
  w.Release();
  EXPECT_EQ(other->transform()->localScale(), vec3(1));
}

TEST_F(Drag, ADragWithoutAPressPicksTheItemUpFirst) {
  ItemMove* cup = Cup(0);
  // Called directly, with no press before it, so the drag itself has to do everything a pick-up
  // does: the held flag, the grab scale and the ghost.
  cup->OnTouchDrag();
  EXPECT_TRUE(cup->isDown);
  EXPECT_EQ(cup->transform()->localScale(), vec3(1.5f));
  EXPECT_TRUE(target->mh_target->activeSelf()) << "the ghost blinks";
}

TEST_F(Drag, TheStartsSlideOrPulseInBeforeTheItemWakes) {
  ItemMove* slid = Cup(-1, false);
  slid->arrowOnThis = true;
  // The first argument picks the slide from the waiting place to local zero. The item stays
  // inactive on the way and is awake by 0.52 s, with startPos holding its home in world space.
  slid->StartGame(true, manager, false);
  EXPECT_FALSE(slid->active);
  w.Advance(0.52f);
  EXPECT_TRUE(slid->active);
  EXPECT_EQ(slid->transform()->localPosition(), vec3(0));
  EXPECT_EQ(slid->startPos, vec3(-1, -2, 0));
  EXPECT_EQ(C_Arrows::mc_this->mh_arrow[0]->parent(), slid->transform()) << "the hint arrow";
  w.Press(slid->transform()->position());
  EXPECT_NE(C_Arrows::mc_this->mh_arrow[0]->parent(), slid->transform()) << "parked on pick-up";
  w.Release();

  ItemMove* pulsed = Cup(1, false);
  // With false the item stands at local zero at once and pulses there. It is still asleep at 0.75
  // s, though the first swell to 1.2 is long over, and awake by 1.02 s.
  pulsed->StartGame(false, manager, true);
  EXPECT_EQ(pulsed->transform()->localPosition(), vec3(0));
  w.Advance(0.25f);
  EXPECT_NEAR(pulsed->transform()->localScale().x, 1.2f, 0.01f);
  w.Advance(0.5f);
  EXPECT_FALSE(pulsed->active);
  w.Advance(0.27f);
  EXPECT_TRUE(pulsed->active);
  EXPECT_NEAR(pulsed->transform()->localScale().x, 1, 1e-5f);
  // arrowOnTarget: the arrow stands on the target while the item is held.
  w.Press(pulsed->transform()->position());
  EXPECT_EQ(C_Arrows::mc_this->mh_arrow[0]->parent(), target->transform());
  w.Release();
  EXPECT_NE(C_Arrows::mc_this->mh_arrow[0]->parent(), target->transform());

  // Sends the item back to the waiting place it was built at and puts it to sleep, ready for
  // another start.
  pulsed->ActiveGame();
  EXPECT_FALSE(pulsed->active);
  EXPECT_EQ(pulsed->transform()->localPosition(), vec3(0.5f, 0.5f, 0));
}

TEST_F(Drag, ALandingSquashesTheItemOrItsNewParent) {
  ItemMove* cup = Cup(-1);
  DragTo(cup, {0, 2, 0});
  // The flight takes 0.6 s; 0.2 s later the squash is at its widest, 5 % broader and 5 % flatter.
  w.Advance(0.6f + 0.2f);
  EXPECT_NEAR(cup->transform()->localScale().x, 1.05f, 0.01f);
  EXPECT_NEAR(cup->transform()->localScale().y, 0.95f, 0.01f);

  GameObject* box = GameObject::Create("Box");
  box->transform()->SetPosition({0, 3, 0});
  ItemMove* other = Cup(1);
  // With a new parent set, the item moves under the box on landing and the box is squashed as
  // well. The item's own 0.9 multiplies with the box's 0.95, so it appears at 0.855 of its height.
  other->targetParent = box->transform();
  DragTo(other, {0, 2, 0});
  w.Advance(0.6f + 0.2f);
  EXPECT_EQ(other->transform()->parent(), box->transform());
  EXPECT_NEAR(box->transform()->localScale().x, 1.05f, 0.01f);
  EXPECT_NEAR(box->transform()->localScale().y, 0.95f, 0.01f);
  EXPECT_NEAR(other->transform()->localScale().y, 0.9f, 0.01f);
  w.Advance(0.3f);
  EXPECT_NEAR(box->transform()->localScale().x, 1, 1e-4f);
}

}  // namespace
