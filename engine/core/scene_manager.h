// SceneManager: the build list and the loading and unloading of scenes.
//
//   SceneManager::SetBuildList({"Splash", "CharacterSelection", "Game", {"Showcase", BuildIt}});
//   SceneManager::LoadScene(1);                                 // Single: the only scene
//   AsyncOperation op = SceneManager::LoadSceneAsync("Game", LoadSceneMode::Additive);
//
// A build-list entry is a file, assets/Scenes/<name>.json, or a builder function that makes the
// scene's objects in code. Loads and unloads run in the frame (Engine::Tick step 10, after the
// deferred destroys), never inside the call, so the caller is never destroyed under itself:
// LoadScene finishes in that step of the frame it was called in; LoadSceneAsync reads the file
// there (progress 0.9) and activates the scene a frame later when allowSceneActivation is set;
// UnloadSceneAsync finishes in the step after the call. Queued operations run in call order.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/enum_names.h"
#include "engine/core/guard.h"
#include "engine/core/scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };
ENGINE_ENUM(LoadSceneMode, Single, Additive);

struct SceneEntry {
  std::string name;
  std::function<void()> build;                       // empty: the file assets/Scenes/<name>.json
  SceneEntry(const char* n) : name(n) {}             // NOLINT: build lists read as lists of names
  SceneEntry(std::string n) : name(std::move(n)) {}  // NOLINT
  SceneEntry(std::string n, std::function<void()> b) : name(std::move(n)), build(std::move(b)) {}
};

// Callbacks of scene events; each call is guarded.
template <class... A>
class SceneEvent {
 public:
  int Add(std::function<void(A...)> fn) {
    list_.emplace_back(++next_, std::move(fn));
    return next_;
  }
  void Remove(int id) {
    std::erase_if(list_, [id](const auto& e) { return e.first == id; });
  }
  void Clear() { list_.clear(); }
  size_t count() const { return list_.size(); }
  void Raise(A... args) const {
    auto copy = list_;  // a callback may add or remove callbacks
    for (auto& e : copy) Guarded("scene callback", [&] { e.second(args...); });
  }

 private:
  std::vector<std::pair<int, std::function<void(A...)>>> list_;
  int next_ = 0;
};

class SceneManager {
 public:
  static void SetBuildList(std::vector<SceneEntry> scenes);
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(const std::string& name);  // -1 when not in the build list

  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperation LoadSceneAsync(const std::string& name,
                                       LoadSceneMode mode = LoadSceneMode::Single);
  // The last loaded scene is never unloaded (an error, like a scene that is not loaded).
  static AsyncOperation UnloadSceneAsync(int buildIndex);
  static AsyncOperation UnloadSceneAsync(const std::string& name);
  static AsyncOperation UnloadSceneAsync(const Scene* scene);

  // Scenes are the engine's; never keep these pointers across frames.
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);  // a loaded scene; false with an error otherwise
  // Never null: a scene that is not loaded answers isLoaded false (and IsValid false).
  static Scene* GetSceneByBuildIndex(int buildIndex);
  static Scene* GetSceneByName(const std::string& name);
  static Scene* GetSceneAt(int index);  // among the loaded scenes, in load order
  static int sceneCount();              // loaded scenes, the persistent one not counted

  // After a scene's objects woke (Awake, OnEnable), and after a scene went.
  static SceneEvent<Scene*, LoadSceneMode> sceneLoaded;
  static SceneEvent<const Scene&> sceneUnloaded;

  static void Advance();  // the frame's scene step (Engine::Tick)
};

}  // namespace engine
