#include "engine/core/engine.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/application.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/prefs.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
std::unique_ptr<Engine>& Instance() {
  static std::unique_ptr<Engine> e;
  return e;
}
std::function<void()>& StepSlot(FrameStep step) {
  static std::function<void()> steps[static_cast<int>(FrameStep::Count)];
  return steps[static_cast<int>(step)];
}
std::vector<std::function<void()>>& ResetList() {
  static std::vector<std::function<void()>> l;
  return l;
}
}  // namespace

bool StaticResets::Add(std::function<void()> fn) {
  ResetList().push_back(std::move(fn));
  return true;
}
void StaticResets::RunAll() {
  for (auto& f : ResetList()) f();
}

Engine& Engine::Get() {
  auto& e = Instance();
  if (!e) e.reset(new Engine());
  return *e;
}

Engine::Engine() {
  auto p = std::make_unique<Scene>();
  p->name = "DontDestroyOnLoad";
  p->persistent = true;
  p->isLoaded = true;
  p->handle = nextSceneHandle_++;
  persistent_ = p.get();
  scenes_.push_back(std::move(p));
  active_ = NewScene("Untitled");
}

void Engine::Reset() {
  auto& e = Instance();
  if (e) {
    Routines::Clear();
    // Objects go without their lifecycle calls: this is the end of a run, not a destroy.
    e->invokes_.clear();
    e->destroys_.clear();
    e->pendingStart_.clear();
    auto objects = std::move(e->objects_);
    e->objects_.clear();
    for (auto& s : e->scenes_) s->roots.clear();
    objects.clear();
    e.reset();
  }
  MainQueue::Clear();
  StaticResets::RunAll();
  Get();
}

Scene* Engine::NewScene(const std::string& name) {
  auto s = std::make_unique<Scene>();
  s->name = name;
  s->isLoaded = true;
  s->handle = nextSceneHandle_++;
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  return raw;
}

void Engine::DestroyScene(Scene* s) {
  if (!s || s == persistent_) return;
  auto roots = s->roots;
  for (GameObject* r : roots) DestroyNow(r);
  s->isLoaded = false;
  if (active_ == s) {
    active_ = nullptr;
    for (auto& o : scenes_)
      if (o.get() != s && !o->persistent) {
        active_ = o.get();
        break;
      }
  }
  std::erase_if(scenes_, [s](const auto& p) { return p.get() == s; });
  if (!active_) active_ = NewScene("Untitled");
}

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
  ENGINE_ASSERT_MAIN_THREAD();
  auto g = std::unique_ptr<GameObject>(new GameObject());
  GameObject* raw = g.get();
  raw->name = name;
  objects_[raw] = std::move(g);
  if (parent) {
    raw->scene_ = parent->gameObject()->scene();
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy() && !constructing();
  } else {
    raw->scene_ = active_;
    active_->roots.push_back(raw);
    raw->activeInHierarchy_ = !constructing();
  }
  return raw;
}

void Engine::Detach(GameObject* g) {
  Transform* t = g->transform_;
  if (t->parent_) {
    auto& kids = t->parent_->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), t), kids.end());
    t->parent_ = nullptr;
  } else if (g->scene_) {
    auto& roots = g->scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), g), roots.end());
  }
}

void Engine::MoveToScene(GameObject* g, Scene* s) {
  g->Walk(true, [s](const GameObject* o) {
    const_cast<GameObject*>(o)->scene_ = s;
    return true;
  });
}

void Engine::DontDestroyOnLoad(GameObject* g) {
  if (!g) return;
  Transform* r = g->transform()->root();
  GameObject* root = r->gameObject();
  if (root != g) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + g->Path());
  }
  if (root->scene_ == persistent_) return;
  Detach(root);
  MoveToScene(root, persistent_);
  persistent_->roots.push_back(root);
}

void Engine::EndConstruction(GameObject* root) {
  if (constructing_ > 0) --constructing_;
  if (constructing_ > 0 || !root) return;
  Transform* p = root->transform()->parent();
  root->activeInHierarchy_ = false;
  root->RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent, bool worldStays) {
  if (!original) {
    Log::Error("Instantiate: the object to copy is null");
    return nullptr;
  }
  CopyContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  BeginConstruction();
  // Copy the tree: objects, transforms and empty components first.
  std::function<GameObject*(const GameObject*, Transform*)> copy =
      [&](const GameObject* src, Transform* into) -> GameObject* {
    GameObject* dst = CreateObject(src->name, into);
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->activeSelf_ = src->activeSelf_;
    if (typeid(*src->transform_) != typeid(Transform)) {
      const ComponentType* tt = TypeRegistry::Find(typeid(*src->transform_));
      if (tt && tt->create) {
        auto nt = std::unique_ptr<Transform>(static_cast<Transform*>(tt->create().release()));
        dst->SwapTransform(std::move(nt));
      }
    }
    Transform* st = src->transform_;
    Transform* dt = dst->transform_;
    dt->localPosition_ = st->localPosition_;
    dt->localRotation_ = st->localRotation_;
    dt->localScale_ = st->localScale_;
    dt->dirty_ = true;
    ctx.map[src] = dst;
    ctx.map[st] = dt;
    pairs.push_back({st, dt});
    for (size_t i = 1; i < src->components_.size(); ++i) {
      const Component* sc = src->components_[i].get();
      const ComponentType* type = TypeRegistry::Find(typeid(*sc));
      if (!type || !type->create) {
        Log::Error("Instantiate: component type " + std::string(typeid(*sc).name()) + " on " +
                   src->Path() + " is not registered and was not copied");
        continue;
      }
      auto c = type->create();
      Component* raw = c.get();
      if (auto* sb = dynamic_cast<const Behaviour*>(sc))
        static_cast<Behaviour*>(raw)->enabled_ = sb->enabled_;
      dst->Attach(std::move(c));
      ctx.map[sc] = raw;
      pairs.push_back({sc, raw});
    }
    for (Transform* c : st->children_) copy(c->gameObject(), dt);
    return dst;
  };
  GameObject* root = copy(original, parent);
  if (root) {
    root->name = original->name + "(Clone)";
    if (!parent || worldStays) {
      Transform* rt = root->transform_;
      rt->SetPosition(original->transform_->position());
      rt->SetRotation(original->transform_->rotation());
    }
  }
  // Then every registered field, with references into the tree pointing at the copies.
  for (auto& [src, dst] : pairs) {
    const ComponentType* type = TypeRegistry::Find(typeid(*src));
    if (!type) continue;
    type->ForEachField(
        [&](const FieldInfo& f) { f.copy(f.member, const_cast<Component&>(*src), *dst, ctx); });
  }
  EndConstruction(root);
  return root;
}

void Engine::RegisterBehaviour(Behaviour* b) {
  b->updateIndex_ = behaviours_.size();
  behaviours_.push_back(b);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
  if (b->updateIndex_ < behaviours_.size() && behaviours_[b->updateIndex_] == b) {
    behaviours_[b->updateIndex_] = nullptr;
    behavioursDirty_ = true;
  }
  b->updateIndex_ = SIZE_MAX;
}

void Engine::QueueStart(Behaviour* b) {
  if (!b->started_) pendingStart_.push_back(b);
}

void Engine::Destroy(Object* o, float delay) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) g->destroyRequested_ = true;
  destroys_.push_back({Ref<Object>(o), delay > 0 ? Time::time + delay : -1.0});
}

void Engine::DestroyImmediate(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o))
    DestroyNow(g);
  else if (auto* c = dynamic_cast<Component*>(o))
    DestroyComponentNow(c);
}

void Engine::DestroyNow(GameObject* g) {
  if (!objects_.count(g)) return;
  auto under = [g] {
    std::vector<GameObject*> tree;
    g->Walk(true, [&](const GameObject* o) {
      tree.push_back(const_cast<GameObject*>(o));
      return true;
    });
    return tree;
  };
  // Teardown calls may move objects out of the tree (a pool taking its copies back), put new
  // ones under it or destroy some of it; each step works on what is under g at that moment.
  std::vector<GameObject*> tree = under();
  for (GameObject* o : tree) o->destroyRequested_ = true;
  // OnDisable of the active part, parent first, until no new object turns up under g. What
  // was moved out survives: it is no longer part of what goes.
  std::unordered_set<GameObject*> disabled;
  for (bool more = true; more && objects_.count(g);) {
    more = false;
    for (GameObject* o : under()) {
      if (!disabled.insert(o).second) continue;
      more = true;
      o->destroyRequested_ = true;
      for (size_t i = 0; objects_.count(o) && i < o->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
        if (!b) continue;
        if (b->enableCalled_) {
          b->enableCalled_ = false;
          GuardedDescribed([b] { return b->DebugName(); }, [b] { b->OnDisable(); });
        }
        if (objects_.count(o)) Routines::StopAll(b);
      }
      if (objects_.count(o)) o->activeInHierarchy_ = false;
    }
  }
  if (!objects_.count(g)) return;  // a teardown call destroyed it all already
  // What left the tree during OnDisable survives.
  for (GameObject* o : tree) disabled.insert(o);
  tree = under();
  const std::unordered_set<GameObject*> going(tree.begin(), tree.end());
  for (GameObject* o : disabled)
    if (objects_.count(o) && !going.count(o)) o->destroyRequested_ = false;
  for (GameObject* o : tree)
    for (size_t i = 0; objects_.count(o) && i < o->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get()); b && b->awoken_) {
        GuardedDescribed([b] { return b->DebugName(); }, [b] { b->OnDestroy(); });
        if (objects_.count(o)) Routines::StopAll(b);
      }
  if (!objects_.count(g)) return;
  // Whatever OnDestroy put under g goes with the rest; whatever it moved out goes as well (it
  // heard OnDestroy), but leaves its new parent's list first.
  std::vector<GameObject*> last = under();
  const std::unordered_set<GameObject*> stillUnder(last.begin(), last.end());
  for (GameObject* o : tree)
    if (objects_.count(o) && !stillUnder.count(o)) {
      Detach(o);
      last.push_back(o);
    }
  Detach(g);
  for (auto it = last.rbegin(); it != last.rend(); ++it) {
    GameObject* o = *it;
    if (!objects_.count(o)) continue;
    o->transform_->children_.clear();
    o->transform_->parent_ = nullptr;
    objects_.erase(o);  // the memory goes; Refs to it test false from here
  }
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject();
  if (!g || c == g->transform_) {
    Log::Error("Destroy: a Transform can't be destroyed on its own");
    return;
  }
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      GuardedDescribed([b] { return b->DebugName(); }, [b] { b->OnDisable(); });
    }
    if (b->awoken_) GuardedDescribed([b] { return b->DebugName(); }, [b] { b->OnDestroy(); });
    Routines::StopAll(b);
  }
  auto& list = g->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      auto keep = std::move(*it);
      list.erase(it);
      break;  // keep dies here
    }
}

void Engine::RunDestroys() {
  // What OnDestroy destroys goes in the same frame, a few rounds deep at most.
  for (int round = 0; round < 8 && !destroys_.empty(); ++round) {
    std::vector<PendingDestroy> due, later;
    for (auto& d : destroys_) (d.due <= Time::time ? due : later).push_back(d);
    destroys_ = std::move(later);
    if (due.empty()) break;
    for (auto& d : due) {
      Object* o = d.target.get();
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyNow(g);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
}

void Engine::AddInvoke(Invocation inv) { invokes_.push_back(std::move(inv)); }

void Engine::CancelInvokes(const Behaviour* owner, const std::string* name) {
  for (auto& i : invokes_)
    if (i.ownerRaw == owner && (!name || i.name == *name)) i.cancelled = true;
}

bool Engine::HasInvoke(const Behaviour* owner, const std::string* name) const {
  for (auto& i : invokes_)
    if (!i.cancelled && i.ownerRaw == owner && (!name || i.name == *name)) return true;
  return false;
}

void Engine::RunInvokes() {
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || invokes_[i].due > Time::time) continue;
    if (!invokes_[i].owner) {
      invokes_[i].cancelled = true;
      continue;
    }
    std::function<void()> fn = invokes_[i].fn;  // the list may grow while it runs
    Behaviour* b = invokes_[i].ownerRaw;
    if (invokes_[i].repeat >= 0)
      invokes_[i].due += std::max(invokes_[i].repeat, 1e-4f);
    else
      invokes_[i].cancelled = true;
    std::string name = invokes_[i].name;
    GuardedDescribed([&] { return b->DebugName() + " Invoke '" + name + "'"; }, fn);
  }
  std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled; });
}

void Engine::RunStarts() {
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& r : pending) {
    Behaviour* b = r.get();
    if (!b || b->started_ || !b->isActiveAndEnabled()) continue;  // re-queued on its OnEnable
    b->started_ = true;
    GuardedDescribed([b] { return b->DebugName(); }, [b] { b->Start(); });
  }
}

void Engine::CallUpdate(bool late) {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || !b->started_ || !b->enabled_ || !b->gameObject()->activeInHierarchy()) continue;
    if (late)
      GuardedDescribed([b] { return b->DebugName() + " LateUpdate"; }, [b] { b->LateUpdate(); });
    else
      GuardedDescribed([b] { return b->DebugName() + " Update"; }, [b] { b->Update(); });
  }
  if (behavioursDirty_) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->updateIndex_ = i;
    behavioursDirty_ = false;
  }
}

template <class F>
void Engine::ForEachBehaviour(F&& f) {
  std::vector<Ref<Behaviour>> all;
  ForEachObject(false, [&](const GameObject* g) {
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled())
        all.push_back(b);
    return true;
  });
  for (auto& r : all)
    if (Behaviour* b = r.get()) f(b);
}

void Engine::SendPause(bool paused) {
  Application::isPaused = paused;
  ForEachBehaviour([&](Behaviour* b) {
    GuardedDescribed([b] { return b->DebugName() + " OnApplicationPause"; },
                     [&] { b->OnApplicationPause(paused); });
  });
  if (paused) Prefs::Save();  // a paused phone app may be killed without another call
}
void Engine::SendFocus(bool focused) {
  Application::isFocused = focused;
  ForEachBehaviour([&](Behaviour* b) {
    GuardedDescribed([b] { return b->DebugName() + " OnApplicationFocus"; },
                     [&] { b->OnApplicationFocus(focused); });
  });
}
void Engine::SendQuit() {
  ForEachBehaviour([&](Behaviour* b) {
    GuardedDescribed([b] { return b->DebugName() + " OnApplicationQuit"; },
                     [&] { b->OnApplicationQuit(); });
  });
  Prefs::Save();
}

void Engine::SetStep(FrameStep step, std::function<void()> fn) { StepSlot(step) = std::move(fn); }
const std::function<void()>& Engine::GetStep(FrameStep step) { return StepSlot(step); }

void Engine::RunStep(FrameStep step) {
  if (const auto& fn = StepSlot(step)) fn();
}

// The frame, in this order and nowhere else:
//  1. time advances (the unscaled step capped at 1/3 s); the SDK stand-ins settle (their worker
//     jobs of the last frame have run);
//  2. the engine's main-thread queue runs;
//  3. pointer events: collider callbacks, then UI clicks;
//  4. Start of components not yet started;
//  5. Update of every enabled behaviour, in creation order; then UI layout, audio and
//     particles advance, in that order;
//  6. routines waiting for the next frame, time, a condition or another routine resume,
//     in the order they were started;
//  7. tweens and tween delayed calls advance;
//  8. delayed calls by name that are due run;
//  9. LateUpdate;
// 10. deferred destroys happen, then the scene loads and unloads that are due;
// 11. render (when drawing is on);
// 12. routines waiting for the end of the frame resume.
void Engine::Tick(float unscaledStep) {
  ENGINE_ASSERT_MAIN_THREAD();
  Time::Advance(unscaledStep, Clock::SteadySeconds());
  RunStep(FrameStep::SdkSettle);
  MainQueue::Drain();
  RunStep(FrameStep::Pointer);
  RunStarts();
  CallUpdate(false);
  RunStep(FrameStep::UiLayout);
  RunStep(FrameStep::Audio);
  RunStep(FrameStep::Particles);
  Routines::ResumeFrame();
  Tweens::Advance();
  RunInvokes();
  CallUpdate(true);
  RunDestroys();
  SceneManager::Advance();
  RunStep(FrameStep::Render);
  Routines::ResumeEndOfFrame();
}

void Destroy(Object* o, float delay) { Engine::Get().Destroy(o, delay); }
void DestroyImmediate(Object* o) { Engine::Get().DestroyImmediate(o); }
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return Engine::Get().Instantiate(original, parent, worldPositionStays);
}
void DontDestroyOnLoad(GameObject* g) { Engine::Get().DontDestroyOnLoad(g); }

}  // namespace engine
