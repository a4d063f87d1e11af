#include "engine/core/loader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"

namespace engine {

std::string TypeDisplayName(std::type_index t) {
  if (const ComponentType* c = TypeRegistry::Find(t)) return c->name;
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string s = status == 0 && d ? d : t.name();
  std::free(d);
  // Error messages name the type as the layout does: no namespaces.
  if (s.find('<') == std::string::npos)
    if (size_t p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
  return s;
}

namespace {
using json = nlohmann::json;

struct Deferred {
  json value;
  const std::type_info* want;
  bool (*accepts)(Object*);
  std::function<void(Object*)> assign;
  std::string objectPath, field;
  GameObject* self;
};

// One file's build: the objects made so far (by path, for references) and the references
// waiting for the whole tree.
class Builder : public LoadContext {
 public:
  explicit Builder(const std::string& f) { file = f; }

  std::vector<GameObject*> tops;
  GameObject* self = nullptr;

  void DeferReference(const json& value, const std::type_info& want, bool (*accepts)(Object*),
                      std::function<void(Object*)> assign) override {
    deferred_.push_back({value, &want, accepts, std::move(assign), objectPath, field, self});
  }

  GameObject* BuildObject(const JsonNode& o, Transform* parent, const std::string& parentPath,
                          const std::string& slot, bool allowFormat);
  void ResolveAll();

  // Destroys whatever was made (nothing has woken yet, so no lifecycle call runs).
  void Discard() {
    for (GameObject* g : tops) Engine::Get().DestroyImmediate(g);
    tops.clear();
  }

 private:
  void ReadTransform(const JsonNode& t, GameObject* g);
  void ReadRect(const JsonNode& r, GameObject* g);
  void ReadComponent(const JsonNode& c, GameObject* g);
  Object* Resolve(const Deferred& d);

  std::vector<Deferred> deferred_;
  std::unordered_map<std::string, std::pair<GameObject*, int>> byPath_;  // object, how many
};

GameObject* Builder::BuildObject(const JsonNode& o, Transform* parent,
                                 const std::string& parentPath, const std::string& slot,
                                 bool allowFormat) {
  using namespace std::string_view_literals;
  objectPath.assign(parentPath);
  if (!parentPath.empty()) objectPath += '/';
  objectPath += slot;
  field.clear();
  if (!o.IsObject()) Fail("expected an object {\"name\": ...}");
  // One pass over the keys; they are used below in a fixed order.
  const JsonNode *n = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                 *transform = nullptr, *rect = nullptr, *components = nullptr, *children = nullptr;
  const std::string_view* unknown = nullptr;  // named once the object's path is known
  for (uint32_t i = 0; i < o.count; ++i) {
    std::string_view k = o.keys[i];
    const JsonNode* v = &o.items[i];
    if (k == "name"sv)
      n = v;
    else if (k == "tag"sv)
      tag = v;
    else if (k == "layer"sv)
      layer = v;
    else if (k == "active"sv)
      active = v;
    else if (k == "transform"sv)
      transform = v;
    else if (k == "rect"sv)
      rect = v;
    else if (k == "components"sv)
      components = v;
    else if (k == "children"sv)
      children = v;
    else if (!(allowFormat && k == "format"sv) && !unknown)
      unknown = &o.keys[i];
  }
  field = "name";
  if (!n || !n->IsString()) Fail("every object needs a \"name\" string");
  const std::string name(n->text());
  if (name.empty()) Fail("the name is empty");
  if (name.find_first_of("/#") != std::string::npos)
    Fail("\"" + name + "\": names can't hold '/' or '#' (references use them)");
  std::string path = parentPath;
  if (!path.empty()) path += '/';
  path += name;
  objectPath = path;
  if (unknown) {
    field = *unknown;
    Fail(
        "unknown key (an object has name, tag, layer, active, transform, rect, components, "
        "children)");
  }
  field.clear();

  GameObject* g = GameObject::Create(name, parent);
  if (parentPath.empty()) tops.push_back(g);
  auto [at, fresh] = byPath_.try_emplace(path, g, 0);
  ++at->second.second;  // more than one: a reference to that path is ambiguous
  self = g;

  if (tag) {
    field = "tag";
    LoadField(tag->ToJson(), g->tag, *this);
  }
  if (layer) {
    field = "layer";
    LoadField(layer->ToJson(), g->layer, *this);
  } else if (rect || (parent && parent->gameObject()->layer == kUILayer)) {
    g->layer = kUILayer;  // a UI object, or one below it
  }
  if (active) {
    field = "active";
    bool on = true;
    LoadField(active->ToJson(), on, *this);
    g->SetActive(on);  // only the flag: nothing wakes while the tree is built
  }
  if (rect) ReadRect(*rect, g);
  if (transform) ReadTransform(*transform, g);
  if (components) {
    field = "components";
    if (!components->IsArray()) Fail("expected a list of components [{\"type\": ...}]");
    for (uint32_t i = 0; i < components->count; ++i) {
      objectPath = path;
      self = g;
      field = "components[";
      field += std::to_string(i);
      field += ']';
      ReadComponent(components->items[i], g);
    }
  }
  if (children) {
    objectPath = path;
    field = "children";
    if (!children->IsArray()) Fail("expected a list of objects");
    for (uint32_t i = 0; i < children->count; ++i)
      BuildObject(children->items[i], g->transform(), path, "children[" + std::to_string(i) + "]",
                  false);
  }
  objectPath = path;
  field.clear();
  return g;
}

void Builder::ReadTransform(const JsonNode& t, GameObject* g) {
  using namespace std::string_view_literals;
  field = "transform";
  if (!t.IsObject()) Fail("expected {\"position\", \"rotation\", \"scale\"}");
  for (uint32_t i = 0; i < t.count; ++i) {
    std::string_view k = t.keys[i];
    field.assign("transform.").append(k);
    const json v = t.items[i].ToJson();
    if (k == "position"sv) {
      vec3 p{0};
      LoadField(v, p, *this);
      g->transform()->SetLocalPosition(p);
    } else if (k == "rotation"sv) {  // Euler degrees
      vec3 e{0};
      LoadField(v, e, *this);
      g->transform()->SetLocalEulerAngles(e);
    } else if (k == "scale"sv) {
      vec3 s{1};
      if (v.is_number()) {
        s = vec3(v.get<float>());
      } else if (v.is_array() && v.size() == 2) {  // a flat object keeps z at 1
        vec2 xy{1};
        LoadField(v, xy, *this);
        s = vec3(xy, 1);
      } else {
        LoadField(v, s, *this);
      }
      g->transform()->SetLocalScale(s);
    } else {
      Fail("unknown key (a transform has position, rotation, scale)");
    }
  }
}

void Builder::ReadRect(const JsonNode& r, GameObject* g) {
  field = "rect";
  if (!r.IsObject()) Fail("expected an object of RectTransform fields");
  // Found by name: the UI registers it, and the core does not depend on the UI.
  const ComponentType* type = TypeRegistry::Find(std::string("RectTransform"));
  Transform* rt = type ? g->UseTransform(*type) : nullptr;
  if (!rt) Fail("UI objects (\"rect\") are not part of this build");
  for (uint32_t i = 0; i < r.count; ++i) {
    const std::string key(r.keys[i]);
    field = "rect." + key;
    const FieldInfo* f = type->FindField(key);
    if (!f) Fail("RectTransform has no field \"" + key + "\"");
    f->load(f->member, *rt, r.items[i].ToJson(), *this);
  }
}

void Builder::ReadComponent(const JsonNode& c, GameObject* g) {
  const std::string slot = field;
  if (!c.IsObject()) Fail("expected a component {\"type\": ...}");
  const JsonNode* t = c.Find("type");
  field = slot + ".type";
  if (!t || !t->IsString()) Fail("a component needs a \"type\" string");
  const std::string typeName(t->text());
  if (typeName == "Transform" || typeName == "RectTransform")
    Fail(typeName + " is set with the object's \"transform\" and \"rect\" keys");
  const ComponentType* type = TypeRegistry::Find(typeName);
  if (!type) Fail("unknown component type \"" + typeName + "\"");
  if (!type->create) Fail(typeName + " can't be created (it is abstract)");
  Component* comp = g->AddComponentByType(typeName);
  std::string key;
  for (uint32_t i = 0; i < c.count; ++i) {
    if (c.keys[i] == "type") continue;
    key.assign(c.keys[i]);
    field.assign(typeName).append(1, '.').append(key);  // reuses the buffer
    if (key == "enabled") {
      if (auto* b = dynamic_cast<Behaviour*>(comp)) {
        bool on = true;
        LoadField(c.items[i].ToJson(), on, *this);
        b->SetEnabled(on);  // only the flag while the tree is built
        continue;
      }
    }
    const FieldInfo* f = type->FindField(key);
    if (!f) Fail(typeName + " has no field \"" + key + "\"");
    f->load(f->member, *comp, c.items[i].ToJson(), *this);
  }
}

void Builder::ResolveAll() {
  for (const Deferred& d : deferred_) {
    objectPath = d.objectPath;
    field = d.field;
    self = d.self;
    d.assign(Resolve(d));
  }
  deferred_.clear();
}

Object* Builder::Resolve(const Deferred& d) {
  std::string path, typeName, tmpl;
  bool hasPath = false;
  const json& v = d.value;
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    size_t h = s.rfind('#');
    path = s.substr(0, h);
    hasPath = true;
    if (h != std::string::npos) {
      typeName = s.substr(h + 1);
      if (typeName.empty()) Fail("reference \"" + s + "\": a type after '#'");
    }
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() != "path" && it.key() != "type" && it.key() != "template")
        Fail("unknown key \"" + it.key() + "\" in a reference (path, type, template)");
      if (!it->is_string()) Fail("reference key \"" + it.key() + "\" must be a string");
    }
    hasPath = v.contains("path");
    if (hasPath) path = v["path"].get<std::string>();
    if (v.contains("template")) tmpl = v["template"].get<std::string>();
    if (v.contains("type")) typeName = v["type"].get<std::string>();
    if (hasPath == !tmpl.empty()) Fail("a reference has either a \"path\" or a \"template\"");
  } else {
    Fail("expected a reference: \"path/to/object\", \"path#Type\" or {\"path\", \"type\"}");
  }

  GameObject* g = nullptr;
  std::string shown;
  if (!tmpl.empty()) {
    shown = "template " + tmpl;
    g = Resources::LoadTemplate(tmpl);
    if (!g) Fail("unresolved reference: no template \"" + tmpl + "\"");
  } else if (path.empty() || path == ".") {
    shown = path.empty() ? "." : path;
    g = d.self;
    if (!g) Fail("a reference to \".\" outside an object");
  } else {
    shown = path;
    auto it = byPath_.find(path);
    if (it == byPath_.end())
      Fail("unresolved reference \"" + path + "\": no object at that path in this file");
    if (it->second.second > 1)
      Fail("ambiguous reference \"" + path + "\": " + std::to_string(it->second.second) +
           " objects have that path");
    g = it->second.first;
  }
  auto want = [&] { return TypeDisplayName(*d.want); };  // only for the error: demangling costs
  if (!typeName.empty()) {
    Object* found = nullptr;
    if (typeName == "GameObject") {
      found = g;
    } else {
      const ComponentType* type = TypeRegistry::Find(typeName);
      if (!type) Fail("unknown component type \"" + typeName + "\" in reference \"" + shown + "\"");
      for (auto& c : g->components())
        if (type->isInstance && type->isInstance(c.get())) {
          found = c.get();
          break;
        }
      if (!found) Fail("unresolved reference \"" + shown + "#" + typeName + "\": no " + typeName);
    }
    if (!d.accepts(found)) Fail("reference \"" + shown + "#" + typeName + "\" is not a " + want());
    return found;
  }
  if (d.accepts(g)) return g;
  for (auto& c : g->components())
    if (d.accepts(c.get())) return c.get();
  Fail("unresolved reference \"" + shown + "\": that object has no " + want());
}

// Runs a build; on any failure destroys what was made and throws one LoadError.
template <class F>
void Guard(Builder& b, F&& build) {
  Engine& e = Engine::Get();
  e.BeginConstruction();
  try {
    build();
  } catch (...) {
    b.Discard();
    e.EndConstruction(nullptr);
    try {
      throw;
    } catch (const LoadError&) {
      throw;
    } catch (const std::exception& x) {
      b.Fail(std::string("unexpected error: ") + x.what());
    }
  }
  e.EndConstruction(nullptr);
}

std::string FormatKind(const std::string& format) {
  if (format == kLayoutFormat) return "layout";
  if (format == kSceneFormat) return "scene";
  if (format == kAssetFormat) return "data asset";
  if (format == "tidyhouse-sprite") return "sprite";
  return format;
}
}  // namespace

JsonDoc Loader::ReadDocument(const std::string& file, const std::string& format) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw LoadError(file + ": can't read the file");
  std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
    throw LoadError(file + ": can't read the file");
  return ParseDocument(std::move(text), file, format);
}

JsonDoc Loader::ParseDocument(std::string text, const std::string& file,
                              const std::string& format) {
  JsonDoc doc;
  try {
    doc = JsonDoc::Parse(std::move(text));
  } catch (const JsonSyntaxError& e) {
    throw LoadError(file + ": malformed JSON at " + e.what());
  }
  const std::string need = "(it needs \"format\": \"" + format + "\" at the top)";
  const JsonNode* f = doc.root().Find("format");
  const std::string found = f && f->IsString() ? std::string(f->text()) : "";
  if (found == format) return doc;
  if (found == kLayoutFormat || found == kSceneFormat || found == kAssetFormat ||
      found == "tidyhouse-sprite")
    throw WrongAssetKind(file + ": a " + FormatKind(found) + " file, not a " + FormatKind(format) +
                         " " + need);
  throw LoadError(file + ": not a Tidy House " + FormatKind(format) + " file " + need);
}

GameObject* Loader::BuildLayout(const JsonDoc& doc, const std::string& file, Transform* parent) {
  Builder b(file);
  Guard(b, [&] {
    b.BuildObject(doc.root(), parent, "", "<root>", true);
    b.ResolveAll();
  });
  return b.tops.empty() ? nullptr : b.tops[0];
}

std::vector<GameObject*> Loader::BuildScene(const JsonDoc& doc, const std::string& file) {
  Builder b(file);
  const JsonNode& root = doc.root();
  Guard(b, [&] {
    const JsonNode* objects = nullptr;
    for (uint32_t i = 0; i < root.count; ++i) {
      if (root.keys[i] == "objects") {
        objects = &root.items[i];
      } else if (root.keys[i] != "format") {
        b.field = root.keys[i];
        b.Fail("unknown key (a scene file has format, objects)");
      }
    }
    b.field = "objects";
    if (!objects || !objects->IsArray()) b.Fail("expected a list of root objects");
    for (uint32_t i = 0; i < objects->count; ++i)
      b.BuildObject(objects->items[i], nullptr, "", "objects[" + std::to_string(i) + "]", false);
    b.ResolveAll();
  });
  return b.tops;
}

void Loader::Activate(const std::vector<GameObject*>& roots) {
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  Engine& e = Engine::Get();
  for (auto& r : refs) {
    GameObject* g = r.get();
    if (!g) continue;  // an earlier root's Awake destroyed it
    e.BeginConstruction();
    e.EndConstruction(g);
  }
}

GameObject* Loader::LoadLayout(const std::string& file, Transform* parent) {
  GameObject* g = nullptr;
  try {
    g = BuildLayout(ReadDocument(file, kLayoutFormat), file, parent);
  } catch (const LoadError& e) {
    Log::Error(e.what());
    return nullptr;
  }
  Ref<GameObject> r(g);
  Activate({g});
  return r.get();
}

}  // namespace engine
