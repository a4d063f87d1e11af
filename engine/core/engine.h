// Engine: owns the scenes and their objects and runs the frame (Engine::Tick).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/for_each.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

// The steps of the frame that engine systems above the core provide. The core names them and
// Tick runs them at their fixed places; each system installs its own at start-up, so the core
// depends on none of them. Installed steps are wiring, not game state: Engine::Reset keeps them.
enum class FrameStep {
  SdkSettle,  // SDK worker jobs of the last frame have run (stand-ins)
  Pointer,    // input: the frame's pointer state, collider calls, UI clicks
  UiLayout,   // layout groups and fitters rebuilt after Update
  Audio,      // sources advance, finished clips stop
  Particles,  // particle systems advance
  Render,     // the frame is drawn (when drawing is on)
  Count
};

class Engine {
 public:
  static Engine& Get();
  // Tears everything down (every object, routine, delayed call, queued action) and starts a
  // fresh engine with an empty active scene. Used at start-up and by the test harness.
  static void Reset();

  void Tick(float unscaledStep);
  // Installs the system that runs at this step; an empty function removes it.
  static void SetStep(FrameStep step, std::function<void()> fn);
  static const std::function<void()>& GetStep(FrameStep step);

  // Application events, from the platform or the test harness: the application's flag, then
  // every active behaviour's call; the preferences are saved on pause and on quit.
  void SendPause(bool paused);
  void SendFocus(bool focused);
  void SendQuit();

  // Objects.
  GameObject* CreateObject(const std::string& name, Transform* parent);
  void Destroy(Object* o, float delay);
  void DestroyImmediate(Object* o);
  GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldStays);
  void DontDestroyOnLoad(GameObject* g);
  void MoveToScene(GameObject* g, Scene* s);

  // Scenes (the scene manager builds on these).
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* s) { active_ = s; }
  Scene* persistentScene() const { return persistent_; }
  Scene* NewScene(const std::string& name);
  void DestroyScene(Scene* s);  // every object in it, then the scene
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

  // Walks the loaded scenes' objects in hierarchy order.
  template <class F>
  void ForEachObject(bool includeInactive, F&& visit) const {
    for (auto& s : scenes_)
      for (GameObject* r : s->roots)
        if (!r->Walk(includeInactive, visit)) return;
  }

  // Construction of many objects at once (Instantiate, the layout loader): lifecycle calls
  // wait until EndConstruction, so every field is set before Awake runs.
  void BeginConstruction() { ++constructing_; }
  void EndConstruction(GameObject* root);
  bool constructing() const { return constructing_ > 0; }

  // Behaviour bookkeeping (called by GameObject and Behaviour).
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);

  // Delayed calls by name.
  struct Invocation {
    Ref<Behaviour> owner;
    Behaviour* ownerRaw;
    std::string name;
    double due;
    float repeat;  // < 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  void AddInvoke(Invocation inv);
  void CancelInvokes(const Behaviour* owner, const std::string* name);
  bool HasInvoke(const Behaviour* owner, const std::string* name) const;

  size_t objectCount() const { return objects_.size(); }

 private:
  Engine();
  void RunInvokes();
  void RunDestroys();
  void DestroyNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void CallUpdate(bool late);
  void RunStarts();
  void Detach(GameObject* g);  // from its parent or its scene's roots
  template <class F>
  void ForEachBehaviour(F&& f);

  static void RunStep(FrameStep step);

  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<Behaviour*> behaviours_;  // creation order; nulls compacted after a pass
  bool behavioursDirty_ = false;
  std::vector<Ref<Behaviour>> pendingStart_;
  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<Invocation> invokes_;
  int constructing_ = 0;
  friend class GameObject;
  friend class Transform;
};

// The calls game code makes, as the phone engines spell them.
void Destroy(Object* o, float delay = 0);
void DestroyImmediate(Object* o);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0) {
  Destroy(static_cast<Object*>(r.get()), delay);
}
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
  GameObject* g = Instantiate(originalComponent->gameObject(), parent);
  return g ? g->template GetComponent<T>() : nullptr;
}
void DontDestroyOnLoad(GameObject* g);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Get().ForEachObject(includeInactive, [&](const GameObject* g) {
    found = g->GetComponent<T>();
    if (found && !includeInactive) {
      if constexpr (std::is_base_of_v<Behaviour, T>)
        if (!found->enabled()) found = nullptr;
    }
    return found == nullptr;
  });
  return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  Engine::Get().ForEachObject(includeInactive, [&](const GameObject* g) {
    for (T* t : g->GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

// Every static of the game registers a reset here; the harness and Engine::Reset run them so
// no run leaks into the next.
class StaticResets {
 public:
  static bool Add(std::function<void()> fn);
  static void RunAll();
};
#define ENGINE_STATIC_RESET(id, body) \
  static const bool ENGINE_PP_CAT(engine_reset_, id) = ::engine::StaticResets::Add([] body)

}  // namespace engine
