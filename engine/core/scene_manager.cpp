/*
 * Turns load and unload requests into entries of one queue and carries them out later, when
 * Advance is called once a frame. A request checks its scene first, and a refused one gets an
 * operation that is already done. Each accepted entry shares its state with the AsyncOperation
 * given to the caller, which is how progress and completion get back. Advance reads files, builds
 * or destroys scenes through the Engine and raises the scene events. Lookups answer from the
 * engine's loaded scenes or, failing that, from placeholder scenes owned here, so they return a
 * pointer in either case.
 */
#include "engine/core/scene_manager.h"

#include <deque>
#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

SceneEvent<Scene*, LoadSceneMode> SceneManager::sceneLoaded;
SceneEvent<const Scene&> SceneManager::sceneUnloaded;

namespace {
struct Op {
  enum class Kind { Load, Unload } kind = Kind::Load;
  // Loads name their scene by its place in the build list, unloads by the handle below. A handle
  // can be looked up again when the unload runs, even if the scene has been destroyed meanwhile.
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool async = false;
  bool prepared = false;  // the file is read (async loads: the first of their two frames)
  JsonDoc doc;
  int sceneHandle = 0;  // unloads
  std::shared_ptr<AsyncOperationState> state;
};

struct State {
  std::vector<SceneEntry> buildList;
  std::deque<Op> queue;
  // What GetSceneBy... answers for a scene that is not loaded.
  std::map<int, std::unique_ptr<Scene>> notLoaded;
  std::map<std::string, std::unique_ptr<Scene>> notLoadedByName;
};
// A function-local static is built on first use, so code that runs during static initialization
// can call in here too.
State& S() {
  static State s;
  return s;
}

std::string SceneFile(const std::string& name) {
  return Resources::assetsDir() + "/Scenes/" + name + ".json";
}

// The slot is wiped on each call because callers get a writable pointer and may have changed it.
// The blank Scene has handle 0 and isLoaded false, so IsValid is false. An index of 0 or more must
// already be within the build list, and then the name comes from there and the argument is
// ignored.
Scene* NotLoaded(int buildIndex, const std::string& name) {
  State& s = S();
  auto& slot = buildIndex >= 0 ? s.notLoaded[buildIndex] : s.notLoadedByName[name];
  if (!slot) slot = std::make_unique<Scene>();
  *slot = Scene{};
  slot->buildIndex = buildIndex;
  if (buildIndex >= 0) {
    slot->name = s.buildList[buildIndex].name;
    if (!s.buildList[buildIndex].build) slot->path = SceneFile(slot->name);
  } else {
    slot->name = name;
  }
  return slot.get();
}

// Failed loads and refused unloads end here as well, so a routine waiting on the operation goes
// on. isDone is set before the callback runs, so the callback already sees a finished operation.
void Finish(Op& op) {
  op.state->progress = 1;
  op.state->isDone = true;
  if (op.state->completed) Guarded("scene operation completed", op.state->completed);
}

AsyncOperation Done() {  // a refused operation: done at once, so nothing waits for it forever
  AsyncOperation op;
  op.state()->isDone = true;
  return op;
}

bool ValidIndex(int buildIndex) {
  int n = static_cast<int>(S().buildList.size());
  if (buildIndex >= 0 && buildIndex < n) return true;
  Log::Error("SceneManager: build index " + std::to_string(buildIndex) +
             " is not in the build list (" + std::to_string(n) + " scenes)");
  return false;
}

int IndexOfName(const std::string& name, bool complain) {
  int i = SceneManager::BuildIndexOf(name);
  if (i < 0 && complain)
    Log::Error("SceneManager: scene \"" + name + "\" is not in the build list");
  return i;
}

AsyncOperation Queue(int buildIndex, LoadSceneMode mode, bool async) {
  if (!ValidIndex(buildIndex)) return Done();
  Op op;
  op.kind = Op::Kind::Load;
  op.buildIndex = buildIndex;
  op.mode = mode;
  op.async = async;
  AsyncOperation handle;
  // The op and the returned handle share one state. LoadScene drops the handle, and the op then
  // keeps the state alive until it has run.
  op.state = handle.state();
  S().queue.push_back(std::move(op));
  return handle;
}

// Leaves out the persistent scene and a scene still under construction, whose isLoaded is false.
// Counting, lookup, SetActiveScene and the last-scene check all rely on this.
std::vector<Scene*> LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : Engine::Get().scenes())
    if (!s->persistent && s->isLoaded) out.push_back(s.get());
  return out;
}

// Reads the scene's file; false (with the error logged) when it can't be used.
bool Prepare(Op& op) {
  const SceneEntry& e = S().buildList[op.buildIndex];
  op.prepared = true;
  // A builder entry has no file to read, so an async load of one still spends its first frame here
  // and builds in a later one.
  if (e.build) return true;
  try {
    op.doc = Loader::ReadDocument(SceneFile(e.name), kSceneFormat);
  } catch (const LoadError& x) {
    Log::Error(std::string("SceneManager: ") + x.what());
    return false;
  }
  return true;
}

void ExecuteLoad(Op& op) {
  // A LoadScene request reaches this point unread and reads its file now; an async one was read by
  // Advance in an earlier frame.
  if (!op.prepared && !Prepare(op)) return Finish(op);
  State& st = S();
  Engine& en = Engine::Get();
  // A copy, because the builder or a scene callback may call SetBuildList and replace the list
  // while this load is still using the entry.
  const SceneEntry entry = st.buildList[op.buildIndex];
  const std::string file = entry.build ? "" : SceneFile(entry.name);

  // Build the new scene's objects first: a damaged file leaves the loaded scenes as they were.
  Scene* before = en.activeScene();
  Scene* s = en.NewScene(entry.name);
  s->isLoaded = false;
  s->buildIndex = op.buildIndex;
  s->path = file;
  // New objects go to the active scene, so the new scene is made active while it is built. The
  // previous one is put back afterwards, which is also what an Additive load leaves active.
  en.SetActiveScene(s);
  std::vector<GameObject*> roots;
  bool ok = true;
  if (entry.build) {
    en.BeginConstruction();
    ok = Guarded(("SceneManager: building scene " + entry.name).c_str(), entry.build);
    en.EndConstruction(nullptr);
    roots = s->roots;
  } else {
    try {
      roots = Loader::BuildScene(op.doc, file);
    } catch (const LoadError& x) {
      Log::Error(std::string("SceneManager: ") + x.what());
      ok = false;
    }
  }
  op.doc = JsonDoc();
  en.SetActiveScene(before);
  if (!ok) {
    en.DestroyScene(s);
    return Finish(op);
  }

  std::vector<Scene> gone;
  if (op.mode == LoadSceneMode::Single) {
    en.SetActiveScene(s);  // what an OnDestroy below creates lands in the new scene
    // The old scenes are collected first, so that destroying them doesn't disturb the walk over
    // the engine's list.
    std::vector<Scene*> old;
    for (auto& o : en.scenes())
      if (!o->persistent && o.get() != s) old.push_back(o.get());
    for (Scene* o : old) {
      // The event needs a scene to describe after the real one is destroyed. The snapshot keeps
      // name, path, index and handle but drops the roots, which would point at destroyed objects.
      Scene snapshot = *o;
      snapshot.roots.clear();
      snapshot.isLoaded = false;
      gone.push_back(std::move(snapshot));
      en.DestroyScene(o);
    }
  }
  // Set before any callback, so sceneUnloaded handlers and waking objects already find the new
  // scene among the loaded ones. The order is sceneUnloaded for each old scene, then activation,
  // then sceneLoaded, then completion.
  s->isLoaded = true;
  for (const Scene& g : gone) SceneManager::sceneUnloaded.Raise(g);
  Loader::Activate(roots);
  // A callback above may have unloaded it again.
  for (auto& o : en.scenes())
    if (o.get() == s) SceneManager::sceneLoaded.Raise(s, op.mode);
  Finish(op);
}

void ExecuteUnload(Op& op) {
  Engine& en = Engine::Get();
  Scene* s = nullptr;
  for (auto& o : en.scenes())
    if (o->handle == op.sceneHandle) s = o.get();
  if (!s) return Finish(op);  // already gone (unloaded twice)
  // Checked when the op runs, since earlier ops may have changed the count. With two scenes loaded
  // and both unloads queued, the first succeeds and the second finds one scene left and is
  // refused.
  if (LoadedScenes().size() <= 1) {
    Log::Error("SceneManager: the last loaded scene (" + s->name + ") can't be unloaded");
    return Finish(op);
  }
  Scene snapshot = *s;
  snapshot.roots.clear();
  snapshot.isLoaded = false;
  en.DestroyScene(s);
  SceneManager::sceneUnloaded.Raise(snapshot);
  Finish(op);
}
}  // namespace

// A reset drops the event callbacks too, so whoever listens must call Add again.
ENGINE_STATIC_RESET(SceneManager, {
  State& s = S();
  s.buildList.clear();
  s.queue.clear();
  s.notLoaded.clear();
  s.notLoadedByName.clear();
  SceneManager::sceneLoaded.Clear();
  SceneManager::sceneUnloaded.Clear();
});

// Placeholders for build indexes described the old list and are freed here, along with pointers
// handed out for them.
void SceneManager::SetBuildList(std::vector<SceneEntry> scenes) {
  S().buildList = std::move(scenes);
  S().notLoaded.clear();
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().buildList.size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
  auto& l = S().buildList;
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { Queue(buildIndex, mode, false); }

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  int i = IndexOfName(name, true);
  if (i >= 0) Queue(i, mode, false);
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  return Queue(buildIndex, mode, true);
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  int i = IndexOfName(name, true);
  return i >= 0 ? Queue(i, mode, true) : Done();
}

AsyncOperation SceneManager::UnloadSceneAsync(const Scene* scene) {
  bool loaded = false;
  for (Scene* s : LoadedScenes()) loaded = loaded || s == scene;
  if (!loaded) {
    Log::Error("SceneManager: can't unload " +
               (scene && !scene->name.empty() ? "scene \"" + scene->name + "\"" : "that scene") +
               ": it is not loaded");
    return Done();
  }
  Op op;
  op.kind = Op::Kind::Unload;
  op.sceneHandle = scene->handle;
  op.async = true;
  AsyncOperation handle;
  op.state = handle.state();
  S().queue.push_back(std::move(op));
  return handle;
}

AsyncOperation SceneManager::UnloadSceneAsync(int buildIndex) {
  if (!ValidIndex(buildIndex)) return Done();
  // For a scene that isn't loaded this passes on a placeholder, which the overload above refuses,
  // using its name in the error.
  return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

AsyncOperation SceneManager::UnloadSceneAsync(const std::string& name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

// The persistent scene isn't among the loaded scenes, so it is refused here like an unloaded one.
bool SceneManager::SetActiveScene(Scene* scene) {
  for (Scene* s : LoadedScenes())
    if (s == scene) {
      Engine::Get().SetActiveScene(s);
      return true;
    }
  Log::Error(
      "SceneManager: SetActiveScene needs a loaded scene" +
      (scene && !scene->name.empty() ? " (\"" + scene->name + "\" is not loaded)" : std::string()));
  return false;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  for (Scene* s : LoadedScenes())
    if (s->buildIndex == buildIndex && buildIndex >= 0) return s;
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return NotLoaded(-1, "");
  return NotLoaded(buildIndex, "");
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (Scene* s : LoadedScenes())
    if (s->name == name) return s;
  int i = IndexOfName(name, false);
  return i >= 0 ? NotLoaded(i, name) : NotLoaded(-1, name);
}

Scene* SceneManager::GetSceneAt(int index) {
  auto loaded = LoadedScenes();
  if (index < 0 || index >= static_cast<int>(loaded.size())) return NotLoaded(-1, "");
  return loaded[index];
}

int SceneManager::sceneCount() { return static_cast<int>(LoadedScenes().size()); }

// Two queued async loads A and B, both allowed to activate, take three calls: the first reads A,
// the second activates A and reads B, the third activates B. A plain load or unload behind them
// waits its turn.
void SceneManager::Advance() {
  State& st = S();
  // What a step queues (an Awake that loads another scene) waits for the next frame.
  size_t budget = st.queue.size();
  while (budget > 0 && !st.queue.empty()) {
    Op& front = st.queue.front();
    if (front.kind == Op::Kind::Load && front.async && !front.prepared) {
      if (!Prepare(front)) {
        Op op = std::move(front);
        st.queue.pop_front();
        --budget;
        Finish(op);
        continue;
      }
      front.state->progress = 0.9f;
      return;  // activation comes in a later frame
    }
    // The op stays at the front until activation is allowed, and everything queued after it waits
    // as well.
    if (front.kind == Op::Kind::Load && !front.state->allowSceneActivation) return;
    // Taken off the queue before it runs, so callbacks that queue more work only append and the
    // running op no longer depends on the queue.
    Op op = std::move(front);
    st.queue.pop_front();
    --budget;
    if (op.kind == Op::Kind::Load)
      ExecuteLoad(op);
    else
      ExecuteUnload(op);
  }
}

}  // namespace engine
