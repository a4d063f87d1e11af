/*
 * Two separate pools reuse copies of a template instead of creating and destroying one each time.
 * The first keeps every living copy in its template's list and treats an inactive one as free, so
 * getting and releasing only move and switch it. The pool in namespace Base takes a copy out of
 * the free list in Spawn and notes its id with the template, which is how Recycle finds the way
 * back. CreatePool must have run for a template before Spawn, or the copies are untracked and
 * Recycle destroys them.
 */
#include "foundation/object_pool.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

using engine::GameObject;
using engine::Ref;

ENGINE_RECORD(PrefAmount, pref, amount);

engine::GameObject* ObjectPoolBase::MakeCopy(GameObject* tmpl) {
  GameObject* g = engine::Instantiate(tmpl, transform());
  return g;
}

// Fills a template's list once. A null template, or one that already has a list (GetGameObject
// makes one too), gives null and no copies. Otherwise the result is the first copy, still
// inactive, or null when amount is 0 or less.
GameObject* ObjectPoolBase::CreateGameObject(GameObject* tmpl, int amount) {
  if (!tmpl || pools.count(tmpl->GetInstanceID())) return nullptr;
  auto& list = pools[tmpl->GetInstanceID()];
  GameObject* first = nullptr;
  for (int i = 0; i < amount; ++i) {
    GameObject* g = MakeCopy(tmpl);
    g->SetActive(false);
    list.push_back(g);
    if (!first) first = g;
  }
  return first;
}

GameObject* ObjectPoolBase::GetGameObject(GameObject* tmpl, engine::vec3 position,
                                          engine::quat rotation) {
  if (!tmpl) return nullptr;
  auto& list = pools[tmpl->GetInstanceID()];
  // Finds the first inactive copy and drops dead references on the way. Erasing moves the next
  // entry to index i, so i advances only past an active copy: in [dead, active, inactive] the
  // first is erased, the second is passed at 0 and the third is returned from 1.
  for (size_t i = 0; i < list.size();) {
    GameObject* g = list[i].get();
    if (!g) {
      list.erase(list.begin() + i);  // destroyed by someone else
      continue;
    }
    if (!g->activeSelf()) {
      g->transform()->SetPosition(position);
      g->transform()->SetRotation(rotation);
      g->SetActive(true);
      return g;
    }
    ++i;
  }
  GameObject* g = MakeCopy(tmpl);
  g->transform()->SetPosition(position);
  g->transform()->SetRotation(rotation);
  g->SetActive(true);
  list.push_back(g);
  return g;
}

// No list changes here: being inactive is what lets GetGameObject hand the copy out again. An
// object that is in no list is merely parked under the pool.
void ObjectPoolBase::ReleaseObject(GameObject* go) {
  if (!go) return;
  go->transform()->SetParent(transform());
  go->SetActive(false);
}

void ObjectPoolBase::ReleaseAll() {
  for (auto& [id, list] : pools) {
    std::erase_if(list, [](const Ref<GameObject>& r) { return !r; });
    for (auto& r : list) ReleaseObject(r.get());
  }
}

size_t ObjectPoolBase::CountOf(GameObject* tmpl) const {
  if (!tmpl) return 0;
  auto it = pools.find(tmpl->GetInstanceID());
  return it == pools.end() ? 0 : it->second.size();
}

Ref<ObjectPool> ObjectPool::Instance;
ENGINE_STATIC_RESET(ObjectPool, { ObjectPool::Instance.Reset(); });

void ObjectPool::Awake() {
  if (Instance && Instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
  for (auto& p : prefAmounts)
    if (p.pref) CreateGameObject(p.pref.get(), p.amount);
}

void ObjectPool::OnDestroy() {
  // The check matters for a duplicate that destroyed itself in Awake: it must not clear the
  // reference to the pool in use.
  if (Instance.get() == this) Instance.Reset();
}

namespace Base {
namespace {
Ref<ObjectPool> g_instance;
}
ENGINE_STATIC_RESET(BaseObjectPool, { g_instance.Reset(); });

ENGINE_RECORD(StartupPool, size, prefab);

ObjectPool* ObjectPool::instance() {
  if (g_instance) return g_instance.get();
  if (auto* found = engine::FindObjectOfType<ObjectPool>()) {
    g_instance = found;
    return found;
  }
  // The scene has no pool, so one is made. The g_instance returned below is set by Awake, which
  // therefore has to run within AddComponent.
  GameObject* g = GameObject::Create("ObjectPool");
  g->AddComponent<ObjectPool>();
  return g_instance.get();
}

void ObjectPool::Awake() {
  g_instance = this;
  if (startupPoolMode == StartupPoolMode::Awake) CreateStartupPools();
}
void ObjectPool::Start() {
  if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}
void ObjectPool::OnDestroy() {
  if (g_instance.get() == this) g_instance.Reset();
}

void ObjectPool::CreateStartupPools() {
  ObjectPool* p = instance();
  if (p->startupPoolsCreated) return;
  p->startupPoolsCreated = true;
  for (auto& s : p->startupPools)
    if (s.prefab) CreatePool(s.prefab.get(), s.size);
}

void ObjectPool::CreatePool(GameObject* tmpl, int size) {
  if (!tmpl) return;
  ObjectPool* p = instance();
  int id = tmpl->GetInstanceID();
  if (p->pooledObjects.count(id)) return;
  // The entry is made even when size is 0 or less, because its presence is what makes Spawn track
  // copies of this template.
  auto& entry = p->pooledObjects[id];
  entry.first = tmpl;
  if (size <= 0) return;
  bool was = tmpl->activeSelf();
  tmpl->SetActive(false);  // copies start inactive
  for (int i = 0; i < size; ++i) entry.second.push_back(engine::Instantiate(tmpl, p->transform()));
  tmpl->SetActive(was);
}

GameObject* ObjectPool::Spawn(GameObject* tmpl, engine::Transform* parent, engine::vec3 position,
                              engine::quat rotation) {
  if (!tmpl) return nullptr;
  ObjectPool* p = instance();
  GameObject* obj = nullptr;
  auto it = p->pooledObjects.find(tmpl->GetInstanceID());
  if (it == p->pooledObjects.end()) {
    obj = engine::Instantiate(tmpl);  // not tracked
  } else {
    auto& free = it->second.second;
    // Takes from the front until a living copy turns up; references to destroyed copies read as
    // null and are discarded. When the list runs out, a new copy is made and tracked like the
    // rest.
    while (!free.empty() && !obj) {
      obj = free.front().get();
      free.erase(free.begin());
    }
    if (!obj) obj = engine::Instantiate(tmpl);
    p->spawnedObjects[obj->GetInstanceID()] = tmpl;
  }
  engine::Transform* t = obj->transform();
  // The parent comes first because the values after it are local to it. Scale becomes 1 whatever
  // the template has, and activation is last so that the object wakes already in place.
  t->SetParent(parent, false);
  t->SetLocalPosition(position);
  t->SetLocalRotation(rotation);
  t->SetLocalScale(engine::vec3(1));
  obj->SetActive(true);
  return obj;
}

GameObject* ObjectPool::Spawn(GameObject* tmpl, engine::Transform* parent, engine::vec3 position) {
  return Spawn(tmpl, parent, position, engine::quat(1, 0, 0, 0));
}

void ObjectPool::Recycle(GameObject* obj) {
  if (!obj) return;
  ObjectPool* p = instance();
  // Only a tracked copy whose template still exists goes back to a list. A copy of an unregistered
  // or destroyed template is destroyed.
  auto it = p->spawnedObjects.find(obj->GetInstanceID());
  if (it != p->spawnedObjects.end() && it->second) {
    Recycle(obj, it->second.get());
    return;
  }
  obj->transform()->SetParent(p->transform());
  engine::Destroy(obj);
}

// Both arguments must be non-null. The copy is listed without a check for duplicates, so call this
// once per spawned copy. If the template's pool has been removed, the copy is only deactivated and
// parked.
void ObjectPool::Recycle(GameObject* obj, GameObject* tmpl) {
  ObjectPool* p = instance();
  auto it = p->pooledObjects.find(tmpl->GetInstanceID());
  if (it != p->pooledObjects.end()) it->second.second.push_back(obj);
  p->spawnedObjects.erase(obj->GetInstanceID());
  obj->transform()->SetParent(p->transform());
  obj->SetActive(false);
}

void ObjectPool::RecycleAll(GameObject* tmpl) {
  ObjectPool* p = instance();
  std::vector<GameObject*> list;
  GetSpawned(tmpl, list, false);
  for (GameObject* g : list) Recycle(g, tmpl);
  (void)p;
}

void ObjectPool::RecycleAll() {
  ObjectPool* p = instance();
  // Loops over a copy of the map, because Recycle erases from the real one and would invalidate
  // the iterator.
  auto spawned = p->spawnedObjects;
  for (auto& [id, tmpl] : spawned) {
    GameObject* obj = nullptr;
    engine::Engine::Get().ForEachObject(true, [&](const GameObject* g) {
      if (g->GetInstanceID() == id) obj = const_cast<GameObject*>(g);
      return obj == nullptr;
    });
    if (obj && tmpl) Recycle(obj, tmpl.get());
  }
}

bool ObjectPool::IsSpawned(GameObject* obj) {
  return obj && instance()->spawnedObjects.count(obj->GetInstanceID());
}

int ObjectPool::CountPooled(GameObject* tmpl) {
  if (!tmpl) return 0;
  auto& m = instance()->pooledObjects;
  auto it = m.find(tmpl->GetInstanceID());
  return it == m.end() ? 0 : static_cast<int>(it->second.second.size());
}

int ObjectPool::CountSpawned(GameObject* tmpl) {
  int n = 0;
  for (auto& [id, t] : instance()->spawnedObjects) n += t.get() == tmpl;
  return n;
}

int ObjectPool::CountAllPooled() {
  int n = 0;
  for (auto& [id, e] : instance()->pooledObjects) n += static_cast<int>(e.second.size());
  return n;
}

std::vector<GameObject*>& ObjectPool::GetPooled(GameObject* tmpl, std::vector<GameObject*>& list,
                                                bool append) {
  if (!append) list.clear();
  auto& m = instance()->pooledObjects;
  // A null template finds nothing. Destroyed copies are skipped below but still counted by
  // CountPooled, so the two can differ.
  auto it = tmpl ? m.find(tmpl->GetInstanceID()) : m.end();
  if (it != m.end())
    for (auto& r : it->second.second)
      if (r) list.push_back(r.get());
  return list;
}

std::vector<GameObject*>& ObjectPool::GetSpawned(GameObject* tmpl, std::vector<GameObject*>& list,
                                                 bool append) {
  if (!append) list.clear();
  ObjectPool* p = instance();
  engine::Engine::Get().ForEachObject(true, [&](const GameObject* g) {
    auto it = p->spawnedObjects.find(g->GetInstanceID());
    if (it != p->spawnedObjects.end() && it->second.get() == tmpl)
      list.push_back(const_cast<GameObject*>(g));
    return true;
  });
  return list;
}

// Matches any part of the name among the pool object's direct children, so "Star" finds "BigStar";
// copies parented elsewhere are not seen.
std::vector<GameObject*> ObjectPool::GetPooledByName(const std::string& name) {
  std::vector<GameObject*> found;
  try {
    for (engine::Transform* c : instance()->transform()->children())
      if (c->gameObject()->name.find(name) != std::string::npos) found.push_back(c->gameObject());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("GetPooledByName throw exception: ") + e.what() + "  ");
  }
  return found;
}

void ObjectPool::RemovePooledByName(const std::string& name) {
  ObjectPool* p = instance();
  p->StartRoutine(p->IERemovePooledByName(name));
}

// The name is taken by value because the routine resumes after the caller has moved on, when a
// reference could dangle.
engine::Routine ObjectPool::IERemovePooledByName(std::string name) {
  co_await engine::Seconds{0.05f};
  int real = 0, pooled = 0;
  auto kids = transform()->children();
  for (engine::Transform* c : kids) {
    if (c->gameObject()->name.find(name) == std::string::npos) continue;
    c->SetParent(nullptr);
    engine::Destroy(c->gameObject());
    ++real;
  }
  // Pools whose template name matches are forgotten too. A later Spawn of such a template is
  // untracked until CreatePool runs again.
  for (auto it = pooledObjects.begin(); it != pooledObjects.end();) {
    GameObject* t = it->second.first.get();
    if (t && t->name.find(name) != std::string::npos) {
      it = pooledObjects.erase(it);
      ++pooled;
    } else {
      ++it;
    }
  }
  engine::Log::Info("--RemovePooledByName '" + name + "' realObj: " + std::to_string(real) +
                    "   poolObj: " + std::to_string(pooled));
}

void Recycle(GameObject* obj) { ObjectPool::Recycle(obj); }

}  // namespace Base

ENGINE_COMPONENT(ObjectPool, prefAmounts);
namespace Base {
using BaseObjectPool = ObjectPool;
}
// Registered by hand under a qualified name, since the other pool class is also called ObjectPool.
static const bool base_pool_registered = engine::RegisterComponent<Base::ObjectPool>(
    "Base.ObjectPool", [](engine::TypeBuilder<Base::ObjectPool>& b) {
      b.Field("startupPoolMode", &Base::ObjectPool::startupPoolMode);
      b.Field("startupPools", &Base::ObjectPool::startupPools);
    });
