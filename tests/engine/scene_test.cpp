// Scenes: the build list, single and additive loads, async loads and unloads, the active scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
// SceneProbe appends "object.callback" entries here in the order its callbacks run, and Has looks
// them up. It is global because most probes are made by a scene load, where a test has no chance
// to hand them a list. SceneWorld clears it, so a test can't pass on entries left by an earlier
// one.
std::vector<std::string> g_calls;

class SceneProbe : public Behaviour {
 public:
  Ref<GameObject> buddy;
  // Taken inside Awake because a later look at buddy could not tell whether the loader set the
  // reference before or after waking the object.
  bool buddyInAwake = false;
  void Awake() override {
    buddyInAwake = static_cast<bool>(buddy);
    Add("Awake");
  }
  void Start() override { Add("Start"); }
  void OnDestroy() override { Add("OnDestroy"); }
  // Uses the object's own name and not its path, so the probe on Hud/Score logs "Score.Awake". The
  // name is read during the call, so gameObject() must still work while OnDestroy runs.
  void Add(const std::string& what) { g_calls.push_back(gameObject()->name + "." + what); }
};
// The scene files below name this type and its buddy field as text, so a rename here must also be
// made in kMenu, in Broken.json and in the expected error text.
ENGINE_COMPONENT(SceneProbe, buddy);

class Waiter : public Behaviour {
 public:
  AsyncOperation op;
  // Stays -1 until the routine resumes, a value that no expected frame number takes.
  int resumedAt = -1;
  // Suspends on op and notes the frame in which it goes on. Set op before starting the routine,
  // because the coroutine reads the member when it runs.
  Routine Wait() {
    co_await op;
    resumedAt = Time::frameCount;
  }
};
ENGINE_COMPONENT(Waiter);

// Two roots, Camera and Hud. Camera's buddy names a child of the root listed after it, so the
// reference can be resolved only once Hud/Score exists.
const char* kMenu = R"J({
  "format": "tidyhouse-scene",
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "SceneProbe", "buddy": "Hud/Score"}]},
    {"name": "Hud", "children": [{"name": "Score", "components": [{"type": "SceneProbe"}]}]}
  ]
})J";

// Builds Board with Piece as its child. It names no scene for them: the load that calls it has to
// put them in the Game scene, even while another scene is active.
void BuildGame() {
  GameObject* g = GameObject::Create("Board");
  g->AddComponent<SceneProbe>();
  GameObject::Create("Piece", g->transform())->AddComponent<SceneProbe>();
}

// Compares whole entries and tells neither their order nor how often they occur.
bool Has(const std::string& call) {
  return std::find(g_calls.begin(), g_calls.end(), call) != g_calls.end();
}

// A world whose assets folder is its temporary directory, with a build list of a file scene,
// a scene made in code and a damaged file.
struct SceneWorld {
  // As a member it is built before the constructor body asks for dataDir(), and torn down after
  // the destructor body has put the environment back.
  engine::testing::World w;
  std::string oldAssets;
  SceneWorld() {
    // Copies the text at once, since the pointer from getenv may not survive the setenv on the
    // next line.
    if (const char* a = std::getenv("TIDY_ASSETS")) oldAssets = a;
    setenv("TIDY_ASSETS", w.dataDir().c_str(), 1);
    std::filesystem::create_directories(w.dataDir() + "/Scenes");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a load can read it.
    std::ofstream(w.dataDir() + "/Scenes/Menu.json") << kMenu;
    // Well-formed JSON with a number where buddy needs an object path. The mistake sits on a
    // child, so the error has to give the path A/B and the field.
    std::ofstream(w.dataDir() + "/Scenes/Broken.json")
        << R"({"format": "tidyhouse-scene", "objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "SceneProbe", "buddy": 3}]}]}]})";
    // Parses as JSON but lacks the format entry that marks a scene file.
    std::ofstream(w.dataDir() + "/Scenes/Foreign.json") << R"({"objects": []})";
    // The position in this list is the build index: Menu 0, Game 1, Broken 2, Foreign 3, Absent 4.
    // The tests use these numbers, so new entries belong at the end. No file is written for
    // Absent, which makes its load fail on reading.
    SceneManager::SetBuildList({"Menu", {"Game", BuildGame}, "Broken", "Foreign", "Absent"});
    g_calls.clear();
  }
  ~SceneWorld() {
    if (oldAssets.empty())
      unsetenv("TIDY_ASSETS");
    else
      setenv("TIDY_ASSETS", oldAssets.c_str(), 1);
  }
};

TEST(Scenes, SingleLoadDestroysEveryObjectThatIsNotPersistent) {
  SceneWorld sw;
  GameObject* loose = GameObject::Create("loose");
  loose->AddComponent<SceneProbe>();
  // A Ref turns false once its object is destroyed, so it can be tested after the load, when the
  // raw pointer must not be used.
  Ref<GameObject> looseRef = loose;
  GameObject* keeper = GameObject::Create("keeper");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef = keeper;
  std::filesystem::create_directories(sw.w.dataDir() + "/Resources");
  std::ofstream(sw.w.dataDir() + "/Resources/Chair.json")
      << R"({"format": "tidyhouse-layout", "name": "Chair"})";
  // Loaded before the scene change, so that the change has a chance to destroy it.
  Ref<GameObject> tmpl = Resources::LoadTemplate("Chair");
  ASSERT_TRUE(tmpl);

  SceneManager::LoadScene(0);
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(0)->isLoaded);  // never inside the call
  EXPECT_TRUE(looseRef);
  sw.w.Frames(1);

  EXPECT_FALSE(looseRef);
  EXPECT_TRUE(Has("loose.OnDestroy"));
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(tmpl);  // templates belong to no scene
  Scene* menu = SceneManager::GetSceneByBuildIndex(0);
  EXPECT_TRUE(menu->isLoaded);
  EXPECT_EQ(SceneManager::GetActiveScene(), menu);
  EXPECT_EQ(menu->name, "Menu");
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  // Camera and Hud; Score is a child and does not count as a root.
  EXPECT_EQ(menu->rootCount(), 2);

  // The file's objects woke with their references across roots already set; Start comes next.
  GameObject* camera = GameObject::Find("Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->scene(), menu);
  EXPECT_EQ(camera->tag, "MainCamera");
  auto* probe = camera->GetComponent<SceneProbe>();
  EXPECT_EQ(probe->buddy.get(), GameObject::Find("Hud/Score"));
  EXPECT_TRUE(probe->buddyInAwake);
  EXPECT_TRUE(Has("Camera.Awake") && Has("Score.Awake"));
  EXPECT_FALSE(Has("Camera.Start"));
  sw.w.Frames(1);
  EXPECT_TRUE(Has("Camera.Start"));
}

TEST(Scenes, AdditiveKeepsWhatIsLoadedAndTheActiveSceneTakesNewObjects) {
  SceneWorld sw;
  SceneManager::LoadScene("Menu");
  sw.w.Frames(1);
  Scene* menu = SceneManager::GetActiveScene();
  Ref<GameObject> camera = GameObject::Find("Camera");
  std::vector<std::string> loaded;
  // Added after Menu has loaded, so the first entry is Game's. The handler holds a reference to
  // the local vector, and the comparison comes before the later single load adds another entry.
  SceneManager::sceneLoaded.Add(
      [&](Scene* s, LoadSceneMode m) { loaded.push_back(s->name + ":" + EnumName(m)); });

  SceneManager::LoadScene(1, LoadSceneMode::Additive);
  sw.w.Frames(1);
  EXPECT_TRUE(camera);
  Scene* game = SceneManager::GetSceneByName("Game");
  EXPECT_TRUE(game->isLoaded);
  EXPECT_EQ(game->buildIndex, 1);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), game);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene(), menu);  // additive loads leave the active scene
  EXPECT_EQ(loaded, (std::vector<std::string>{"Game:Additive"}));
  GameObject* board = GameObject::Find("Board");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->scene(), game);
  EXPECT_TRUE(Has("Board.Awake") && Has("Piece.Awake"));  // a scene made in code wakes the same way

  // A new object joins the scene that is active when it is created: Menu here, Game after
  // SetActiveScene two lines on.
  EXPECT_EQ(GameObject::Create("made")->scene(), menu);
  EXPECT_TRUE(SceneManager::SetActiveScene(game));
  EXPECT_EQ(GameObject::Create("made later")->scene(), game);

  Ref<GameObject> boardRef = board;
  // Reloads a scene that is already loaded. The new Camera is a different object, which is why the
  // old reference turns false.
  SceneManager::LoadScene(0);
  sw.w.Frames(1);
  EXPECT_FALSE(boardRef);
  EXPECT_FALSE(camera);  // the old Menu went too: a single load replaces every scene
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(1)->isLoaded);
}

TEST(Scenes, AsyncLoadReadsThenActivatesWhenAllowed) {
  SceneWorld sw;
  GameObject* host = GameObject::Create("host");
  DontDestroyOnLoad(host);
  auto* waiter = host->AddComponent<Waiter>();

  AsyncOperation op = SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Additive);
  // Must come before the first frame, or the scene would activate as soon as it had been read.
  op.SetAllowSceneActivation(false);
  // The copy and the local op stand for the same operation: allowing activation through op below
  // is what lets the waiter go on.
  waiter->op = op;
  waiter->StartRoutine(waiter->Wait());
  EXPECT_FALSE(op.isDone());
  EXPECT_FLOAT_EQ(op.progress(), 0);
  sw.w.Frames(1);
  // Progress goes from 0 to 0.9 when the file has been read, holds there while activation is
  // forbidden, and reaches 1 on activation.
  EXPECT_FLOAT_EQ(op.progress(), 0.9f);
  sw.w.Frames(5);
  EXPECT_FALSE(op.isDone());
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(0)->isLoaded);
  EXPECT_EQ(GameObject::Find("Camera"), nullptr);

  // A load queued behind it waits its turn.
  SceneManager::LoadScene("Game", LoadSceneMode::Additive);
  sw.w.Frames(1);
  EXPECT_FALSE(SceneManager::GetSceneByName("Game")->isLoaded);

  op.SetAllowSceneActivation(true);
  // One frame is enough for both: Menu activates and frees the queue, then Game loads behind it.
  sw.w.Frames(1);
  EXPECT_TRUE(op.isDone());
  EXPECT_FLOAT_EQ(op.progress(), 1);
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(0)->isLoaded);
  EXPECT_TRUE(SceneManager::GetSceneByName("Game")->isLoaded);
  EXPECT_NE(GameObject::Find("Camera"), nullptr);
  int doneFrame = Time::frameCount;
  sw.w.Frames(1);
  EXPECT_EQ(waiter->resumedAt, doneFrame + 1);  // the routine that awaited it goes on
}

TEST(Scenes, UnloadAsyncDestroysTheSceneAndTellsWhenDone) {
  SceneWorld sw;
  SceneManager::LoadScene(0);
  // Both loads wait for the same frame and run in the order of the calls. The other way round, the
  // single load of Menu would remove Game again.
  SceneManager::LoadScene(1, LoadSceneMode::Additive);
  sw.w.Frames(1);
  ASSERT_EQ(SceneManager::sceneCount(), 2);
  std::vector<std::string> unloaded;
  // The text is made inside the event, so "gone" shows that the scene was already marked as
  // unloaded when the handlers ran.
  SceneManager::sceneUnloaded.Add(
      [&](const Scene& s) { unloaded.push_back(s.name + (s.isLoaded ? " loaded" : " gone")); });
  g_calls.clear();

  AsyncOperation op = SceneManager::UnloadSceneAsync(1);
  EXPECT_FALSE(op.isDone());
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  sw.w.Frames(1);
  EXPECT_TRUE(op.isDone());
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(1)->isLoaded);
  EXPECT_TRUE(Has("Board.OnDestroy") && Has("Piece.OnDestroy"));
  EXPECT_FALSE(Has("Camera.OnDestroy"));
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Game gone"}));

  // The active scene can go; another loaded one takes its place.
  SceneManager::LoadScene(1, LoadSceneMode::Additive);
  sw.w.Frames(1);
  // Menu is still the active scene here. Game was loaded again just before, so that Menu is not
  // the last one and may go.
  SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene());
  sw.w.Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene(), SceneManager::GetSceneByName("Game"));

  // Refused at once, with an error: the last scene, a scene that is not loaded.
  int errors = Log::Count(LogLevel::Error);
  AsyncOperation last = SceneManager::UnloadSceneAsync("Game");
  // Gives an unload that was queued by mistake the time to run, so the check that Game is still
  // loaded means something.
  sw.w.Frames(1);
  EXPECT_TRUE(last.isDone());
  EXPECT_TRUE(SceneManager::GetSceneByName("Game")->isLoaded);
  // Menu was unloaded above. A refused call still returns a finished operation, so a routine
  // awaiting it would not hang.
  AsyncOperation absent = SceneManager::UnloadSceneAsync(0);
  EXPECT_TRUE(absent.isDone());
  EXPECT_EQ(Log::Count(LogLevel::Error), errors + 2);
}

TEST(Scenes, LookupsByIndexAndName) {
  SceneWorld sw;
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 5);
  EXPECT_EQ(SceneManager::BuildIndexOf("Broken"), 2);
  EXPECT_EQ(SceneManager::BuildIndexOf("Nope"), -1);
  Scene* notYet = SceneManager::GetSceneByBuildIndex(1);
  ASSERT_NE(notYet, nullptr);
  EXPECT_FALSE(notYet->isLoaded);
  EXPECT_FALSE(notYet->IsValid());
  EXPECT_EQ(notYet->name, "Game");
  // A failed lookup still gives a Scene that can be dereferenced, one that is neither loaded nor
  // valid, and not null.
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(42)->isLoaded);
  EXPECT_FALSE(SceneManager::GetSceneByName("Nope")->IsValid());
  EXPECT_FALSE(SceneManager::SetActiveScene(notYet));

  int errors = Log::Count(LogLevel::Error);
  // Three bad requests, by index, by name and asynchronous, log one error each.
  SceneManager::LoadScene(42);
  SceneManager::LoadScene("Nope");
  EXPECT_TRUE(SceneManager::LoadSceneAsync(-1).isDone());
  EXPECT_EQ(Log::Count(LogLevel::Error), errors + 3);
  EXPECT_TRUE(Log::Contains("build index 42 is not in the build list (5 scenes)"));
  EXPECT_TRUE(Log::Contains("scene \"Nope\" is not in the build list"));
}

TEST(Scenes, ADamagedSceneFileLeavesTheLoadedScenesAlone) {
  SceneWorld sw;
  SceneManager::LoadScene("Menu");
  sw.w.Frames(1);
  Scene* menu = SceneManager::GetActiveScene();
  Ref<GameObject> camera = GameObject::Find("Camera");
  struct Case {
    const char* scene;
    // Fragments that must appear together in the last captured log line: the file, and where or
    // why it failed.
    std::vector<std::string> says;
  };
  for (const Case& c :
       std::vector<Case>{{"Broken", {"Broken.json", "A/B", "field SceneProbe.buddy"}},
                         {"Foreign", {"Foreign.json", "not a Tidy House scene"}},
                         {"Absent", {"Absent.json", "can't read"}}}) {
    SCOPED_TRACE(c.scene);
    // Compared again after the load, so a scene that fails part way must not leave objects such as
    // A or B behind.
    size_t objects = Engine::Get().objectCount();
    int errors = Log::Count(LogLevel::Error);
    AsyncOperation op = SceneManager::LoadSceneAsync(c.scene);
    // The same scene is asked for both ways, hence two errors. Both are single loads, yet Menu
    // must survive, so the old scenes may go only after the new file has proved good.
    SceneManager::LoadScene(c.scene);
    sw.w.Frames(2);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 2);
    std::string line = Log::Captured().back().text;
    for (const std::string& s : c.says) EXPECT_NE(line.find(s), std::string::npos) << line;
    EXPECT_TRUE(camera);
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(Engine::Get().objectCount(), objects);
  }
}

}  // namespace
