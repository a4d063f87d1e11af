/*
 * Keeps one entry per component type in two maps, by name and by C++ type, both holding the same
 * pointer; Find gives null for an unknown key.
 */
#include "engine/core/type_registry.h"

namespace engine {
namespace {
// Registered once at load and kept for the program's life (never destroyed, so types stay
// valid for code that runs during static destruction).
std::map<std::string, ComponentType*>& ByName() {
  // Built on the first call, so registrations made by static initializers in other files work in
  // whatever order they run.
  static auto* m = new std::map<std::string, ComponentType*>();
  return *m;
}
std::map<std::type_index, ComponentType*>& ByType() {
  static auto* m = new std::map<std::type_index, ComponentType*>();
  return *m;
}
}  // namespace

const FieldInfo* ComponentType::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  const ComponentType* b = Base();
  return b ? b->FindField(n) : nullptr;
}

const ComponentType* ComponentType::Base() const {
  // typeid(void) stands for no base. The lookup happens on use, so a base may register after the
  // types derived from it.
  return base == typeid(void) ? nullptr : TypeRegistry::Find(base);
}

ComponentType& TypeRegistry::Add(const std::string& name, std::type_index type) {
  auto it = ByType().find(type);
  // ENGINE_COMPONENT and ENGINE_METHODS for one type share this entry whichever runs first.
  if (it != ByType().end()) return *it->second;
  auto* t = new ComponentType();
  t->name = name;
  t->type = type;
  ByName()[name] = t;
  ByType()[type] = t;
  return *t;
}

const ComponentType* TypeRegistry::Find(const std::string& name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
  auto it = ByType().find(type);
  return it == ByType().end() ? nullptr : it->second;
}

const std::map<std::string, ComponentType*>& TypeRegistry::All() { return ByName(); }

}  // namespace engine
