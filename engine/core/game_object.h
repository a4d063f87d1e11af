// GameObject: name, tag, layer, active flags, a Transform, ordered components, its scene.
#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

struct ComponentType;

class Scene;

// The layer the mainstream engines keep for UI objects ("UI"); a layout's UI objects sit on
// it unless they name another.
inline constexpr int kUILayer = 5;

class GameObject : public Object {
 public:
  ~GameObject() override;

  // A new object in the active scene (or under parent, in the parent's scene).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  // The first active object with that name in the loaded scenes, or a path "a/b" from a root.
  static GameObject* Find(const std::string& name);

  std::string tag = "Untagged";
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool CompareTag(const std::string& t) const { return tag == t; }

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponentByType(const std::string& typeName);  // a registered type
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject* g) {
      if (!found) found = g->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject* g) {
      for (auto* t : g->GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }

  bool destroyRequested() const { return destroyRequested_; }
  std::string Path() const;  // "root/child/..." for error messages

  // Engine use: replace the plain Transform by a subclass (the UI's RectTransform).
  template <class T>
  T* UseTransform() {
    if (auto* t = dynamic_cast<T*>(transform_)) return t;
    auto t = std::make_unique<T>();
    T* raw = t.get();
    SwapTransform(std::move(t));
    return raw;
  }
  // The same for a transform type known by its registration only (the layout loader names the
  // UI's RectTransform without depending on the UI); nullptr when it is no transform.
  Transform* UseTransform(const ComponentType& type);

  // Pre-order walk of this object and its descendants; visit returns false to stop descending
  // further (and stops the walk).
  template <class F>
  bool Walk(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(this)) return false;
    for (Transform* c : transform_->children())
      if (!c->gameObject()->Walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Engine;
  friend class Transform;
  GameObject();
  void Attach(std::unique_ptr<Component> c);
  void SwapTransform(std::unique_ptr<Transform> t);
  void RefreshActive(bool parentActive);  // propagation with the lifecycle calls

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
