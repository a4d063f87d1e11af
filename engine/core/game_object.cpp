/*
 * Creates and finds objects, attaches components and spreads active state down the tree. A
 * Behaviour gets Awake once, then OnEnable and a queued start, either from Attach when its object
 * is already active or from RefreshActive when it becomes so. Both share the awoken_ and
 * enableCalled_ flags, which are set before the call they stand for, so a nested change of state
 * does not repeat it.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace engine {

GameObject::GameObject() {
  // The Transform takes slot 0 of the components; SwapTransform relies on finding it there.
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go last-to-first, the Transform last of all.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return Engine::Get().CreateObject(name, parent);
}

GameObject* GameObject::Find(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    // For "Menu/Panel/Ok" the root must be named "Menu" and is searched for "Panel/Ok". A root
    // without an active match is passed over for the next one of that name.
    std::string head = name.substr(0, name.find('/'));
    GameObject* found = nullptr;
    for (auto& s : Engine::Get().scenes())
      for (GameObject* r : s->roots)
        if (!found && r->activeInHierarchy() && r->name == head)
          if (Transform* t = r->transform()->Find(name.substr(head.size() + 1)))
            if (t->gameObject()->activeInHierarchy()) found = t->gameObject();
    return found;
  }
  GameObject* found = nullptr;
  Engine::Get().ForEachObject(false, [&](const GameObject* g) {
    if (g->name == name) found = const_cast<GameObject*>(g);
    return found == nullptr;
  });
  return found;
}

std::string GameObject::Path() const {
  std::string p = name;
  for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

Component* GameObject::AddComponentByType(const std::string& typeName) {
  const ComponentType* t = TypeRegistry::Find(typeName);
  if (!t || !t->create) {
    Log::Error("AddComponent: unknown component type '" + typeName + "' on " + Path());
    return nullptr;
  }
  auto c = t->create();
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  auto* b = dynamic_cast<Behaviour*>(raw);
  if (!b) return;
  Engine& e = Engine::Get();
  e.RegisterBehaviour(b);
  // Awake and OnEnable are left to RefreshActive, for when the object becomes active.
  if (!activeInHierarchy_ || e.constructing()) return;
  auto who = [b] { return b->DebugName(); };
  b->awoken_ = true;
  GuardedDescribed(who, [b] { b->Awake(); });
  // Checked afresh, since Awake may have disabled the component, deactivated the object or already
  // caused OnEnable through a nested SetActive.
  if (b->enabled_ && !b->enableCalled_ && activeInHierarchy_ && b->gameObject_) {
    b->enableCalled_ = true;
    GuardedDescribed(who, [b] { b->OnEnable(); });
    e.QueueStart(b);
  }
}

Transform* GameObject::UseTransform(const ComponentType& type) {
  if (type.isInstance && type.isInstance(transform_)) return transform_;
  if (!type.create) return nullptr;
  std::unique_ptr<Component> c = type.create();
  auto* t = dynamic_cast<Transform*>(c.get());
  if (!t) return nullptr;
  // The cast succeeded, so ownership passes to a Transform pointer; on the failed path above, c
  // still frees the component.
  c.release();
  SwapTransform(std::unique_ptr<Transform>(t));
  return t;
}

void GameObject::SwapTransform(std::unique_ptr<Transform> t) {
  Transform* old = transform_;
  t->gameObject_ = this;
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->parent_ = old->parent_;
  t->children_ = old->children_;
  for (Transform* c : t->children_) c->parent_ = t.get();
  // Replaces the entry in place, which keeps the order among siblings.
  if (old->parent_)
    for (auto& c : old->parent_->children_)
      if (c == old) c = t.get();
  transform_ = t.get();
  // This destroys the old transform, so it comes after the last read from it. Pointers taken from
  // transform() before the swap must be fetched again.
  components_[0] = std::move(t);
}

void GameObject::SetActive(bool on) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_->parent();
  // Under an inactive parent only activeSelf_ changes: the state in the hierarchy stays false and
  // no lifecycle call runs.
  RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !Engine::Get().constructing();
  // An unchanged state ends the walk here, as the children depend on nothing else that changed.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loops: a call may add components; those already ran their own calls.
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    if (activeInHierarchy_ != now) return;  // a call flipped us again: that flip did the rest
    auto* b = dynamic_cast<Behaviour*>(components_[i].get());
    if (!b) continue;
    auto who = [b] { return b->DebugName(); };
    if (now) {
      if (!b->awoken_) {
        b->awoken_ = true;
        GuardedDescribed(who, [b] { b->Awake(); });
      }
      if (b->enabled_ && !b->enableCalled_ && activeInHierarchy_) {
        b->enableCalled_ = true;
        GuardedDescribed(who, [b] { b->OnEnable(); });
        Engine::Get().QueueStart(b);
      }
    } else {
      // OnDisable answers an earlier OnEnable only, but routines are stopped for disabled
      // behaviours too.
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        GuardedDescribed(who, [b] { b->OnDisable(); });
      }
      Routines::StopAll(b);
    }
  }
  if (activeInHierarchy_ != now) return;
  // A copy, because calls in a child may reparent others; those that have left this object are
  // skipped.
  auto kids = transform_->children();
  for (Transform* c : kids)
    if (c->parent() == transform_) c->gameObject()->RefreshActive(activeInHierarchy_);
}

}  // namespace engine
