// The level pool and the chore-manager base: layouts made on first use, cached, hidden and
// destroyed; a layout that does not load caches nothing; the win bookkeeping and its order;
// depths for stacked items.
#include "house/level_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "house/c_level.h"
#include "house/house_links.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_arrows.h"

using namespace engine;
using engine::testing::World;

namespace {

// The smallest layout the pool accepts: a Level on the root whose mananger names the object and
// the component type it points to. The child Item is there for the arrow test, which hangs an
// arrow on it.
const char* kTiny = R"({"format": "tidyhouse-layout", "name": "Tiny",
  "components": [{"type": "Level", "mananger": "Tiny#LevelsManagerBase"},
                 {"type": "LevelsManagerBase", "eLevel": "tv", "roomIdBazeZero": 1}],
  "children": [{"name": "Item"}]})";

// A world whose resources are a temporary folder with the layouts given.
class Pool : public ::testing::Test {
 protected:
  // Prepares one layout that loads and three ways to fail: Broken stops in the middle of its JSON,
  // NotALevel is valid but has no Level, and Nope is listed without a file.
  void SetUp() override {
    dir_ = w.dataDir() + "/Resources";
    std::filesystem::create_directories(dir_ + "/Levels");
    Write("Levels/Tiny", kTiny);
    Write("Levels/Broken", "{\"format\": \"tidyhouse-layout\", \"name\": \"Broken\", ");
    Write("Levels/NotALevel", R"({"format": "tidyhouse-layout", "name": "Plain"})");
    // The resource roots are replaced, so paths are looked up in this temporary folder alone.
    Resources::SetRoots({dir_});
    pool = GameObject::Create("LevelPool")->AddComponent<LevelPool>();
    pool->levelPairs = {{"Levels/Tiny", E_Level::tv},
                        {"Levels/Nope", E_Level::window},
                        {"Levels/Broken", E_Level::sofa},
                        {"Levels/NotALevel", E_Level::books}};
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(dir_ + "/" + name + ".json") << text;
  }
  World w;
  std::string dir_;
  LevelPool* pool = nullptr;
};

TEST_F(Pool, MakesALayoutOnFirstUseAndKeepsItUntilDone) {
  Level* a = pool->Get(E_Level::tv);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->gameObject()->activeInHierarchy());
  EXPECT_EQ(a->mananger->eLevel, E_Level::tv);
  // The same pointer proves the second call came from the cache and did not build another layout.
  EXPECT_EQ(pool->Get(E_Level::tv), a);

  pool->HideAll();
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(pool->Get(E_Level::tv), a) << "hidden, still cached";

  // Taken before DoneLevel, since the object is gone afterwards. Comparing Refs rather than raw
  // pointers matters too: a new object could be given the old one's address.
  Ref<GameObject> old = a->gameObject();
  pool->DoneLevel(E_Level::tv);
  // The cache entry goes at once, the object itself during the next frame. A Get in between would
  // therefore build a new layout and not return the dying one.
  EXPECT_TRUE(pool->levelGoes.empty());
  w.Frames(1);
  EXPECT_FALSE(old);
  Level* b = pool->Get(E_Level::tv);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(Ref<GameObject>(b->gameObject()), old);
  pool->DoneLevel(E_Level::tv);
  pool->DoneLevel(E_Level::tv);  // twice is safe
}

// Arrows may hang on items of the layout: they are parked before it goes, and only then.
TEST_F(Pool, DoneLevelParksTheArrowsOfACachedLayoutOnly) {
  GameObject* arrows = GameObject::Create("Arrows");
  GameObject* park = GameObject::Create("Park", arrows->transform());
  GameObject* arrow = GameObject::Create("Arrow0", park->transform());
  auto* c = arrows->AddComponent<C_Arrows>();
  c->mh_arrow = {arrow->transform()};
  c->mh_parentStart = park;
  GameObject* elsewhere = GameObject::Create("Elsewhere");

  // Hangs the arrow on an object outside any layout. Finishing a level that has no cached layout
  // must leave it there.
  c->f_ActivArrow(elsewhere, 1, 1);
  pool->DoneLevel(E_Level::fridge);  // never opened
  EXPECT_EQ(arrow->transform()->parent(), elsewhere->transform());

  Level* l = pool->Get(E_Level::tv);
  // Now the arrow is a child of the layout's Item. Destroying an object takes its children along,
  // so DoneLevel has to move the arrow back to the park first, or the arrow would be lost for
  // later levels.
  c->f_ActivArrow(l->transform()->Find("Item")->gameObject(), 1, 1);
  pool->DoneLevel(E_Level::tv);
  w.Frames(1);
  ASSERT_TRUE(Ref<GameObject>(arrow));
  EXPECT_EQ(arrow->transform()->parent(), park->transform());
}

struct Failing {
  E_Level level;
  const char* line;
};

// GoogleTest finds this by name and prints the level when a case fails, instead of the raw bytes
// of the struct.
void PrintTo(const Failing& f, std::ostream* os) { *os << ToString(f.level); }

// Joins the pool set-up with the parameter, so each failing level gets a fresh pool and folder.
class PoolFailures : public Pool, public ::testing::WithParamInterface<Failing> {};

// The caller is told (null and one error line) and nothing is cached, so a later try reads
// the resources again.
TEST_P(PoolFailures, GiveNothingAndCacheNothing) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Clearing the captured log makes the second round prove something: its line can only come
    // from a second real attempt, not from the first.
    Log::ClearCaptured();
    EXPECT_EQ(pool->Get(GetParam().level), nullptr);
    EXPECT_TRUE(pool->levelGoes.empty());
    EXPECT_TRUE(Log::Contains(GetParam().line)) << GetParam().line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PoolFailures,
    ::testing::Values(Failing{E_Level::window, "Levels/NopeNULL plese add to Resources Folder"},
                      Failing{E_Level::sofa, "Levels/BrokenNULL plese add to Resources Folder"},
                      Failing{E_Level::books, "Levels/NotALevel has no Level on its root"},
                      Failing{E_Level::stove, "no layout is listed for stove"}));

TEST(ManagerBase, ZIndexCountsTowardsTheCameraFromEachStart) {
  World w;
  auto* m = GameObject::Create("M")->AddComponent<LevelsManagerBase>();
  // Both flags are set by hand so that their reset in StartGame can be seen.
  m->isDoneMud = true;
  m->isDoneGame = true;
  m->StartGame();
  EXPECT_FALSE(m->isDoneMud);
  EXPECT_FALSE(m->isDoneGame);
  EXPECT_FLOAT_EQ(m->ZIndex(), -0.001f);
  EXPECT_FLOAT_EQ(m->ZIndex(), -0.002f);
  EXPECT_FLOAT_EQ(m->ZIndex(), -0.003f);
  // A new start sets the counter back, so depths begin again at -0.001 and do not drift further
  // with each round played.
  m->StartGame();
  EXPECT_FLOAT_EQ(m->ZIndex(), -0.001f);
}

// A chore whose start skips the base, as the kitchen chores' do.
class SkippingManager : public LevelsManagerBase {
 public:
  std::vector<float> seen;  // zId, isDoneMud, isDoneGame when the chore's start ran
  // Copies the values at the moment of the call, because checking after BeginGame could not tell
  // whether the reset came before or after this start.
  void StartGame() override { seen = {zId, float(isDoneMud), float(isDoneGame)}; }
};

TEST(ManagerBase, BeginGameResetsTheBaseBeforeTheChoresOwnStart) {
  World w;
  auto* m = GameObject::Create("M")->AddComponent<SkippingManager>();
  // Moves zId away from 0; otherwise the zero seen later would prove nothing.
  m->ZIndex();
  m->isDoneMud = true;
  m->isDoneGame = true;
  // Resets the base state itself and then calls the virtual StartGame, so an override that never
  // calls the base still begins from zero.
  m->BeginGame();
  EXPECT_EQ(m->seen, (std::vector<float>{0, 0, 0}));
}

// Stand-ins for the house pieces of later issues; each notes what the progress said when
// it was called.
std::vector<std::string> g_calls;
class FakeReturnButton : public Behaviour, public IReturnButton {
 public:
  void f_DiactivButton() override {
    g_calls.push_back(std::string("button, done ") +
                      (PlayerData::IsDoneLevel(E_Level::tv) ? "1" : "0"));
  }
};
class FakeMainPanel : public Behaviour, public IMainPanel {
 public:
  void ShowStarInLevel(bool show) override {
    // Notes the game counter as well, which places this call between marking the level done and
    // counting the game.
    g_calls.push_back(std::string("panel ") + (show ? "show" : "hide") + ", done " +
                      (PlayerData::IsDoneLevel(E_Level::tv) ? "1" : "0") + ", games " +
                      std::to_string(PlayerData::MiniGameCount()));
  }
};

TEST(ManagerBase, OnDoneLevelRecordsTheWinInOrder) {
  World w;
  g_calls.clear();
  auto* m = GameObject::Create("M")->AddComponent<LevelsManagerBase>();
  m->eLevel = E_Level::tv;
  HouseLinks::SetReturnButton(GameObject::Create("Return")->AddComponent<FakeReturnButton>());
  HouseLinks::SetMainPanel(GameObject::Create("Panel")->AddComponent<FakeMainPanel>());
  m->OnDoneLevel();
  // The texts give the order: the button is switched off while the level is still open, the level
  // is marked done, the panel hides its star, and after that the game counter goes from 0 to 1.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"button, done 0", "panel hide, done 1, games 0"}));
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::tv));
  EXPECT_EQ(PlayerData::MiniGameCount(), 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);

  // Played again (its room reset): both counters rise again.
  PlayerData::ClearDoneLevel(E_Level::tv);
  m->OnDoneLevel();
  EXPECT_EQ(PlayerData::MiniGameCount(), 2);
  EXPECT_EQ(PlayerData::WinGameCount(), 2);

  // At their maximum they stay there, never wrapping round.
  PlayerData::SetMiniGameCount(std::numeric_limits<int>::max());
  PlayerData::SetWinGameCount(std::numeric_limits<int>::max());
  m->OnDoneLevel();
  EXPECT_EQ(PlayerData::MiniGameCount(), std::numeric_limits<int>::max());
  EXPECT_EQ(PlayerData::WinGameCount(), std::numeric_limits<int>::max());
}

TEST(ManagerBase, OnDoneLevelWithoutTheHousePiecesStillRecords) {
  World w;
  g_calls.clear();
  auto* m = GameObject::Create("M")->AddComponent<LevelsManagerBase>();
  m->eLevel = E_Level::shoes;
  // A piece that went away counts as absent.
  GameObject* button = GameObject::Create("Return");
  HouseLinks::SetReturnButton(button->AddComponent<FakeReturnButton>());
  // The link was set and its target then destroyed, so OnDoneLevel must notice a dead target and
  // not just a link that was never set. No main panel is linked here either.
  DestroyImmediate(button);
  m->OnDoneLevel();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  // Missing pieces are a normal case: the win is recorded and nothing is logged as an error.
  EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception), 0);
}

class FakeScreen : public Behaviour, public ILevelDoneScreen {
 public:
  std::vector<int> args;
  C_Level* spot = nullptr;
  bool wonFirst = false;
  // The body runs up to the co_await as soon as the routine is started, so the arguments can be
  // checked straight after the call. The one-second wait keeps the routine alive long enough to be
  // seen running.
  Routine IEActivAnimation(int rId, C_Level* cLevel, int lId) override {
    args = {rId, lId};
    spot = cLevel;
    // Asks the progress on entry, which shows whether the win was recorded before the screen
    // opened.
    wonFirst = PlayerData::IsDoneLevel(static_cast<E_Level>(lId));
    co_await Seconds{1};
  }
};

TEST(ManagerBase, WinLevelShowsTheScreenForTheManagersOwnLevelAndRoom) {
  World w;
  auto* screen = GameObject::Create("Screen")->AddComponent<FakeScreen>();
  HouseLinks::SetLevelDoneScreen(screen);
  auto* m = GameObject::Create("M")->AddComponent<LevelsManagerBase>();
  m->eLevel = E_Level::window;
  m->roomIdBazeZero = static_cast<int>(RoomOfLevel(E_Level::window));
  auto* spot = GameObject::Create("Spot")->AddComponent<C_Level>();

  m->ShowLevelDone(spot);  // the screen alone records nothing
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::window));
  // Lets the first screen's one second run out, so the routine found running further down belongs
  // to WinLevel.
  w.Advance(1.1f);

  // Records the win first and then shows the screen, passing on the manager's own room and level
  // together with the spot it was given.
  m->WinLevel(spot);
  EXPECT_EQ(screen->args, (std::vector<int>{m->roomIdBazeZero, static_cast<int>(E_Level::window)}));
  EXPECT_EQ(screen->spot, spot);
  EXPECT_TRUE(screen->wonFirst);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_TRUE(m->IsRoutineRunning("IEDone"));
  // 1.1 s is just over the screen's wait, and IEDone ends together with the screen it was waiting
  // for.
  w.Advance(1.1f);
  EXPECT_FALSE(m->IsRoutineRunning("IEDone"));
}

}  // namespace
