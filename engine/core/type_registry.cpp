#include "engine/core/type_registry.h"

namespace engine {
namespace {
std::map<std::string, ComponentType*>& ByName() {
  static std::map<std::string, ComponentType*> m;
  return m;
}
std::map<std::type_index, ComponentType*>& ByType() {
  static std::map<std::type_index, ComponentType*> m;
  return m;
}
}  // namespace

const FieldInfo* ComponentType::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

ComponentType& TypeRegistry::Add(const std::string& name, std::type_index type) {
  auto it = ByType().find(type);
  if (it != ByType().end()) return *it->second;
  auto* t = new ComponentType();  // lives for the program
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
