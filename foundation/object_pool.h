// Object pools. The game's ObjectPool keeps copies of templates listed in the scene and hands
// out inactive ones; Base::ObjectPool is the fuller pool of the shared base layer that tracks
// which copy came from which template.
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"

// One line of the scene's list: ObjectPool::Awake makes this many inactive copies of pref, and
// skips the entry when pref is not set.
struct PrefAmount {
  engine::Ref<engine::GameObject> pref;
  int amount = 0;
};
void CopyField(const PrefAmount& src, PrefAmount& dst, const engine::CopyContext& ctx);
void LoadField(const nlohmann::json& j, PrefAmount& out, engine::LoadContext& ctx);

// Pool in which a copy stays listed while it is in use. The active flag alone tells free from
// taken, so a copy that other code deactivates may be handed out again.
class ObjectPoolBase : public engine::Behaviour {
 public:
  std::vector<PrefAmount> prefAmounts;

  engine::GameObject* CreateGameObject(engine::GameObject* tmpl, int amount);
  engine::GameObject* GetGameObject(engine::GameObject* tmpl, engine::vec3 position,
                                    engine::quat rotation);
  void ReleaseObject(engine::GameObject* go);
  void ReleaseAll();
  size_t CountOf(engine::GameObject* tmpl) const;  // copies listed for a template

 protected:
  // Template instance id to its copies, both free and in use. The references do not keep a copy
  // alive; dead ones stay until GetGameObject or ReleaseAll removes them.
  std::map<int, std::vector<engine::Ref<engine::GameObject>>> pools;
  engine::GameObject* MakeCopy(engine::GameObject* tmpl);
};

class ObjectPool : public ObjectPoolBase {
 public:
  static engine::Ref<ObjectPool> Instance;
  void Awake() override;
  void OnDestroy() override;
};

namespace Base {

// When the startup pools are made. With CallManually neither Awake nor Start does it, so
// CreateStartupPools has to be called.
enum class StartupPoolMode { Awake = 0, Start = 1, CallManually = 2 };

// A size of 0 still registers the prefab, so its copies are tracked and reused from the first
// Spawn on.
struct StartupPool {
  int size = 0;
  engine::Ref<engine::GameObject> prefab;
};
void CopyField(const StartupPool& src, StartupPool& dst, const engine::CopyContext& ctx);
void LoadField(const nlohmann::json& j, StartupPool& out, engine::LoadContext& ctx);

// Pool used through static functions that work on the one current instance. A copy of a registered
// template is either in its free list or in spawnedObjects, and Spawn and Recycle move it between
// the two.
class ObjectPool : public engine::Behaviour {
 public:
  StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
  std::vector<StartupPool> startupPools;

  static ObjectPool* instance();
  static void CreateStartupPools();
  static void CreatePool(engine::GameObject* tmpl, int initialPoolSize);
  static engine::GameObject* Spawn(engine::GameObject* tmpl, engine::Transform* parent,
                                   engine::vec3 position, engine::quat rotation);
  static engine::GameObject* Spawn(engine::GameObject* tmpl, engine::Transform* parent = nullptr,
                                   engine::vec3 position = engine::vec3(0));
  template <class T>
  static T* Spawn(T* tmplComponent, engine::Transform* parent = nullptr,
                  engine::vec3 position = engine::vec3(0)) {
    // The whole object is copied and the matching component of the copy returned. tmplComponent is
    // dereferenced here, so it must not be null.
    engine::GameObject* g = Spawn(tmplComponent->gameObject(), parent, position);
    return g ? g->GetComponent<T>() : nullptr;
  }
  static void Recycle(engine::GameObject* obj);
  static void Recycle(engine::GameObject* obj, engine::GameObject* tmpl);
  static void RecycleAll(engine::GameObject* tmpl);
  static void RecycleAll();
  static bool IsSpawned(engine::GameObject* obj);
  static int CountPooled(engine::GameObject* tmpl);
  static int CountSpawned(engine::GameObject* tmpl);
  static int CountAllPooled();
  static std::vector<engine::GameObject*>& GetPooled(engine::GameObject* tmpl,
                                                     std::vector<engine::GameObject*>& list,
                                                     bool appendList);
  static std::vector<engine::GameObject*>& GetSpawned(engine::GameObject* tmpl,
                                                      std::vector<engine::GameObject*>& list,
                                                      bool appendList);
  static std::vector<engine::GameObject*> GetPooledByName(const std::string& name);
  static void RemovePooledByName(const std::string& name);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine IERemovePooledByName(std::string name);
  // Set before the pools are made, so that a further CreateStartupPools call on this instance does
  // nothing.
  bool startupPoolsCreated = false;
  // Keyed by the template's handle, so a destroyed template never aliases a new object.
  std::map<int,
           std::pair<engine::Ref<engine::GameObject>, std::vector<engine::Ref<engine::GameObject>>>>
      pooledObjects;
  // Holds only copies of templates that had a pool when spawned; Recycle removes the entry.
  std::unordered_map<int, engine::Ref<engine::GameObject>> spawnedObjects;  // copy id → template
};

// obj.Recycle() of the base layer, for an object or a component.
void Recycle(engine::GameObject* obj);
// A null component becomes a null object, which Recycle ignores.
inline void Recycle(engine::Component* c) { Recycle(c ? c->gameObject() : nullptr); }

}  // namespace Base
