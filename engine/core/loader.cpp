/*
 * Turns layout and scene files into trees of game objects in three steps. ReadDocument and
 * ParseDocument load the text and check its "format", a Builder makes the objects, components and
 * field values, and Activate wakes the finished roots. References are stored while the tree grows
 * and resolved once it is whole, since they may name objects further down the file. objectPath,
 * field and self hold the place being read and must be current before anything that can fail or
 * defer. Guard wraps each build, so a failure removes what was made.
 */
#include "engine/core/loader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"

namespace engine {

// The registered name comes first, as files use it. Otherwise the C++ name is demangled and cut
// after the last "::", so engine::Foo gives Foo. Names with '<' stay whole, because the last "::"
// may lie inside the template arguments.
std::string TypeDisplayName(std::type_index t) {
  if (const ComponentType* c = TypeRegistry::Find(t)) return c->name;
  int status = 0;
  // The buffer comes from malloc, hence std::free, which also accepts null. s has to copy it
  // before that.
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

// A reference field waiting for the end of the build. By then the builder's objectPath, field and
// self have moved on, so their values are kept here, for errors and for references relative to the
// holder. want may be a plain pointer because a type_info lasts as long as the program.
struct Deferred {
  json value;
  const std::type_info* want;
  bool (*accepts)(Object*);
  std::function<void(Object*)> assign;
  std::string objectPath, field;
  GameObject* self;
};

struct ObjectKeys;

// One file's build: the objects made so far (by path, for references) and the references
// waiting for the whole tree.
class Builder : public LoadContext {
 public:
  explicit Builder(const std::string& f) { file = f; }

  // The objects built with an empty parentPath: a layout's root, or each root of a scene.
  std::vector<GameObject*> tops;
  GameObject* self = nullptr;

  void DeferReference(const json& value, const std::type_info& want, bool (*accepts)(Object*),
                      std::function<void(Object*)> assign) override {
    deferred_.push_back({value, &want, accepts, std::move(assign), objectPath, field, self});
  }

  GameObject* BuildObject(const JsonNode& o, Transform* parent, const std::string& parentPath,
                          const std::string& slot, bool allowFormat,
                          const std::string* rename = nullptr);
  void ResolveAll();

  // Destroys whatever was made (nothing has woken yet, so no lifecycle call runs).
  void Discard() {
    for (GameObject* g : tops) Engine::Get().DestroyImmediate(g);
    tops.clear();
  }

 private:
  void ReadTransform(const JsonNode& t, GameObject* g);
  void ReadRect(const JsonNode& r, GameObject* g);
  void ReadComponent(const JsonNode& c, GameObject* g,
                     std::unordered_map<std::string, int>* merged = nullptr);
  ObjectKeys ReadKeys(const JsonNode& o, bool root);
  void FailUnknown(const ObjectKeys& k);
  void Apply(const ObjectKeys& k, GameObject* g, const std::string& path, bool merge);
  void ReadTemplates(const JsonNode& t);
  // The nodes belong to the JsonDoc, which must outlive the builder.
  std::unordered_map<std::string, const JsonNode*> templates_;  // the layout's, by name
  std::set<std::string> copying_;                               // templates being copied
  Object* Resolve(const Deferred& d);

  std::vector<Deferred> deferred_;
  std::unordered_map<std::string, std::pair<GameObject*, int>> byPath_;  // object, how many
};

// An object's keys, read in one pass and used in a fixed order.
struct ObjectKeys {
  // Null means the key is absent.
  const JsonNode *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                 *transform = nullptr, *rect = nullptr, *components = nullptr, *children = nullptr,
                 *copy = nullptr, *templates = nullptr;
  const std::string_view* unknown = nullptr;  // named once the object's path is known
};

// Callers use the collected pointers in their own order, so key order in the file has no effect: a
// root's "templates" may come after the "children" that copy them. "format" and "templates" are
// known only at the root, and only the first unknown key is kept.
ObjectKeys Builder::ReadKeys(const JsonNode& o, bool root) {
  using namespace std::string_view_literals;
  if (!o.IsObject()) Fail("expected an object {\"name\": ...}");
  ObjectKeys k;
  for (uint32_t i = 0; i < o.count; ++i) {
    std::string_view key = o.keys[i];
    const JsonNode* v = &o.items[i];
    if (key == "name"sv)
      k.name = v;
    else if (key == "tag"sv)
      k.tag = v;
    else if (key == "layer"sv)
      k.layer = v;
    else if (key == "active"sv)
      k.active = v;
    else if (key == "transform"sv)
      k.transform = v;
    else if (key == "rect"sv)
      k.rect = v;
    else if (key == "components"sv)
      k.components = v;
    else if (key == "children"sv)
      k.children = v;
    else if (key == "copy"sv)
      k.copy = v;
    else if (root && key == "templates"sv)
      k.templates = v;
    else if (!(root && key == "format"sv) && !k.unknown)
      k.unknown = &o.keys[i];
  }
  return k;
}

void Builder::FailUnknown(const ObjectKeys& k) {
  if (!k.unknown) return;
  field = *k.unknown;
  Fail(
      "unknown key (an object has name, tag, layer, active, transform, rect, components, "
      "children, copy; a layout's root also templates)");
}

GameObject* Builder::BuildObject(const JsonNode& o, Transform* parent,
                                 const std::string& parentPath, const std::string& slot,
                                 bool allowFormat, const std::string* rename) {
  // Until the name is known the slot stands in for it, as in "Room/children[2]".
  objectPath.assign(parentPath);
  if (!parentPath.empty()) objectPath += '/';
  objectPath += slot;
  field.clear();
  const ObjectKeys k = ReadKeys(o, allowFormat);
  if (k.templates) ReadTemplates(*k.templates);

  field = "name";
  // A name may be missing in a template's body, where rename supplies it, and in a copy, which can
  // take the template's. One that is not a string is refused in either case.
  if ((k.name && !k.name->IsString()) || (!k.name && !rename && !k.copy))
    Fail("every object needs a \"name\" string");
  std::string name = rename ? *rename : k.name ? std::string(k.name->text()) : "";

  GameObject* g = nullptr;
  std::string path;
  if (k.copy) {
    // A copy of the template, then this object's keys on top of it.
    field = "copy";
    if (!k.copy->IsString()) Fail("expected the name of a template of this file");
    const std::string tmpl(k.copy->text());
    auto t = templates_.find(tmpl);
    if (t == templates_.end()) Fail("no template \"" + tmpl + "\" in this file's \"templates\"");
    // copying_ holds the templates whose bodies are being built, children included. If A copies B
    // and B copies A, the second A stops here instead of recursing without end. Copying one
    // template twice in a row is fine, since its name is erased in between.
    if (copying_.count(tmpl)) Fail("the template \"" + tmpl + "\" copies itself");
    if (name.empty()) {
      const JsonNode* tn = t->second->Find("name");
      name = tn && tn->IsString() ? std::string(tn->text()) : tmpl;
    }
    copying_.insert(tmpl);
    // The inner call creates the object, enters it in byPath_ and, for a root, in tops, and
    // applies the template's keys. A template that is itself a copy goes one level deeper with the
    // same name. Nothing may be entered again out here, or the path would count as ambiguous.
    g = BuildObject(*t->second, parent, parentPath, slot, false, &name);
    copying_.erase(tmpl);
    path = parentPath.empty() ? name : parentPath + "/" + name;
    objectPath = path;
    FailUnknown(k);
  } else {
    // Every chain of copies ends in this branch, so these checks cover the names of copies too.
    if (name.empty()) Fail("the name is empty");
    if (name.find_first_of("/#") != std::string::npos)
      Fail("\"" + name + "\": names can't hold '/' or '#' (references use them)");
    path = parentPath;
    if (!path.empty()) path += '/';
    path += name;
    objectPath = path;
    FailUnknown(k);
    field.clear();
    g = GameObject::Create(name, parent);
    if (parentPath.empty()) tops.push_back(g);
    // The first object keeps the entry: two "Chair" objects under "Room" leave "Room/Chair" with
    // the first one and a count of 2, which Resolve refuses.
    auto [at, fresh] = byPath_.try_emplace(path, g, 0);
    ++at->second.second;  // more than one: a reference to that path is ambiguous
  }
  Apply(k, g, path, k.copy != nullptr);
  return g;
}

// The object's keys onto g. Over a copy (merge) a component of a type the copy already has
// takes the given fields (the n-th of a type in the list the n-th of that type on the object),
// and a child named like one of the copy's is that child with its own keys on top.
void Builder::Apply(const ObjectKeys& k, GameObject* g, const std::string& path, bool merge) {
  // Runs once on a new object, and once more for each copy laid over it, where keys not given
  // leave the earlier values alone. Children come last because a new child looks at its parent's
  // layer.
  objectPath = path;
  self = g;
  if (k.tag) {
    field = "tag";
    LoadField(k.tag->ToJson(), g->tag, *this);
  }
  if (k.layer) {
    field = "layer";
    LoadField(k.layer->ToJson(), g->layer, *this);
  } else if (k.rect || (g->transform()->parent() &&
                        g->transform()->parent()->gameObject()->layer == kUILayer)) {
    // An explicit "layer" key wins over this. Only the direct parent is checked, yet the layer
    // reaches any depth, since a parent's is set before its children are built.
    g->layer = kUILayer;  // a UI object, or one below it
  }
  if (k.active) {
    field = "active";
    bool on = true;
    LoadField(k.active->ToJson(), on, *this);
    g->SetActive(on);  // only the flag: nothing wakes while the tree is built
  }
  // Goes before ReadTransform: it has the object use a RectTransform, and ReadTransform then
  // writes through g->transform().
  if (k.rect) ReadRect(*k.rect, g);
  if (k.transform) ReadTransform(*k.transform, g);
  if (k.components) {
    field = "components";
    if (!k.components->IsArray()) Fail("expected a list of components [{\"type\": ...}]");
    std::unordered_map<std::string, int> seen;  // per type, how many the list gave so far
    for (uint32_t i = 0; i < k.components->count; ++i) {
      // ReadComponent leaves field on the last key it read, so the place is set again for each
      // entry.
      objectPath = path;
      self = g;
      field = "components[";
      field += std::to_string(i);
      field += ']';
      ReadComponent(k.components->items[i], g, merge ? &seen : nullptr);
    }
  }
  if (k.children) {
    objectPath = path;
    field = "children";
    if (!k.children->IsArray()) Fail("expected a list of objects");
    for (uint32_t i = 0; i < k.children->count; ++i) {
      const JsonNode& c = k.children->items[i];
      // Without a "copy" key, an entry may mean a child the object already has. With one it builds
      // a new object, even when the name is taken.
      if (merge && c.IsObject() && !c.Find("copy")) {
        const JsonNode* cn = c.Find("name");
        Transform* same =
            cn && cn->IsString() ? g->transform()->Find(std::string(cn->text())) : nullptr;
        // Only a direct child will do, whatever Find returned.
        if (same && same->parent() == g->transform()) {
          const std::string childPath = path + "/" + std::string(cn->text());
          objectPath = childPath;
          // The child was entered in byPath_ when it was first built, so here only its keys are
          // applied.
          const ObjectKeys ck = ReadKeys(c, false);
          FailUnknown(ck);
          Apply(ck, same->gameObject(), childPath, true);
          continue;
        }
      }
      objectPath = path;
      BuildObject(c, g->transform(), path, "children[" + std::to_string(i) + "]", false);
    }
  }
  objectPath = path;
  field.clear();
}

// Keeps just the nodes; a template's own keys are first read and checked when something copies it.
void Builder::ReadTemplates(const JsonNode& t) {
  field = "templates";
  if (!t.IsObject()) Fail("expected {\"Name\": {object}, ...}");
  for (uint32_t i = 0; i < t.count; ++i) {
    if (!t.items[i].IsObject()) {
      field = "templates." + std::string(t.keys[i]);
      Fail("a template is an object {\"components\": ..., \"children\": ...}");
    }
    templates_[std::string(t.keys[i])] = &t.items[i];
  }
}

void Builder::ReadTransform(const JsonNode& t, GameObject* g) {
  using namespace std::string_view_literals;
  field = "transform";
  if (!t.IsObject()) Fail("expected {\"position\", \"rotation\", \"scale\"}");
  // A given key starts from its default and replaces the whole value. Keys not given leave the
  // transform as it is, which over a copy means as the template set it.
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
      // 2 gives (2, 2, 2) and [2, 3] gives (2, 3, 1); anything else has to load as a vec3.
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
  // A type that isn't registered and an object that can't take it end in the same message.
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

void Builder::ReadComponent(const JsonNode& c, GameObject* g,
                            std::unordered_map<std::string, int>* merged) {
  // Keeps the place, such as "components[3]", while field moves on to "components[3].type" and
  // then to the type and key.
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
  Component* comp = nullptr;
  if (merged) {  // over a copy: the copy's own component of that type, when it has one
    // nth is how many entries of this type came before, and it drops only on components of that
    // type. Over a copy with two of a type, the first entry (0) takes the first, the second (1)
    // the second; the third (2) finds none and is added below. Added ones count as well, which
    // keeps later entries in step.
    int nth = (*merged)[typeName]++;
    for (auto& own : g->components())
      if (own->TypeName() == typeName && nth-- == 0) {
        comp = own.get();
        break;
      }
  }
  if (!comp) {
    if (!type->create) Fail(typeName + " can't be created (it is abstract)");
    comp = g->AddComponentByType(typeName);
  }
  std::string key;
  for (uint32_t i = 0; i < c.count; ++i) {
    if (c.keys[i] == "type") continue;
    key.assign(c.keys[i]);
    field.assign(typeName).append(1, '.').append(key);  // reuses the buffer
    if (key == "enabled") {
      // On a component that is no Behaviour, "enabled" is looked up like any other field and fails
      // if the type has none.
      if (auto* b = dynamic_cast<Behaviour*>(comp)) {
        bool on = true;
        LoadField(c.items[i].ToJson(), on, *this);
        b->SetEnabled(on);  // only the flag while the tree is built
        continue;
      }
    }
    const FieldInfo* f = type->FindField(key);
    if (!f) Fail(typeName + " has no field \"" + key + "\"");
    // The field's own loader writes the member. It gets this builder as its context, so a
    // reference field can call DeferReference instead of needing its target now.
    f->load(f->member, *comp, c.items[i].ToJson(), *this);
  }
}

// Needs the finished tree: byPath_ must hold each object and its final count. Each reference first
// gets back the place it was read at. Nothing may defer another one during the loop, since growing
// deferred_ would invalidate it.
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
    // "Room/Lamp#Light" splits into the path "Room/Lamp" and the type "Light". Without '#', h is
    // npos and substr takes the whole string. "#Light" leaves the path empty, which means the
    // object holding the field.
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
    // Equal sides mean both were given or neither. An empty "template" counts as not given, while
    // an empty "path" counts as given and means the holder.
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
    // "./Child/Part": below the object that holds the field (what a template's copy refers to).
    if (path.rfind("./", 0) == 0) path = d.objectPath + path.substr(1);
    // Paths start at the root's name in this file, whatever the layout hangs under. "./Lamp" held
    // by "Room/Desk" has become "Room/Desk/Lamp" by now, so each copy of a template reaches its
    // own child.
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
    // A named type picks the object itself or its first component that passes isInstance. The
    // field's own test still follows, as the named type may not suit the field.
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
  // Without a type the field decides: the object itself if it is accepted, else the first
  // component that is.
  if (d.accepts(g)) return g;
  for (auto& c : g->components())
    if (d.accepts(c.get())) return c.get();
  Fail("unresolved reference \"" + shown + "\": that object has no " + want());
}

// Runs a build; on any failure destroys what was made and throws one LoadError.
template <class F>
void Guard(Builder& b, F&& build) {
  // BeginConstruction needs its EndConstruction on both ways out. After a failure Discard comes
  // first, so the objects are gone before construction ends.
  Engine& e = Engine::Get();
  e.BeginConstruction();
  try {
    build();
  } catch (...) {
    b.Discard();
    e.EndConstruction(nullptr);
    // Throws the same exception again to sort it by type: a LoadError passes unchanged, another
    // std::exception is reported through Fail with the current place, and anything else travels on
    // as it is.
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

// Wording for messages only; a format not listed is shown as written.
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
  // Opened at the end, so tellg is the size in bytes; its -1 on failure becomes 0. An empty file
  // yields an empty text, which the parser then rejects.
  std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
    throw LoadError(file + ": can't read the file");
  return ParseDocument(std::move(text), file, format);
}

// file serves only to name the source in errors, so the text may come from elsewhere.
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
  // Another known format throws WrongAssetKind, naming both kinds. A missing, non-string or
  // unknown format ends in the plain LoadError below.
  if (found == kLayoutFormat || found == kSceneFormat || found == kAssetFormat ||
      found == "tidyhouse-sprite")
    throw WrongAssetKind(file + ": a " + FormatKind(found) + " file, not a " + FormatKind(format) +
                         " " + need);
  throw LoadError(file + ": not a Tidy House " + FormatKind(format) + " file " + need);
}

// The returned root has not woken; the caller passes it to Activate. parent only decides where the
// root hangs: the path starts empty, so references don't include the parent's name.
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
    // Looks at all keys before building anything, so an unknown one fails with no object made,
    // wherever "objects" stands.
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
    // Scene objects are built without root keys, so templates_ stays empty and a "copy" fails
    // here. References wait until all roots exist, so one root may refer to another.
    for (uint32_t i = 0; i < objects->count; ++i)
      b.BuildObject(objects->items[i], nullptr, "", "objects[" + std::to_string(i) + "]", false);
    b.ResolveAll();
  });
  return b.tops;
}

// Wakes the roots in order, each in a construction pair of its own. The Refs are made before the
// first one wakes, since a raw pointer could dangle once game code has run.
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

// A LoadError is logged and gives null.
GameObject* Loader::LoadLayout(const std::string& file, Transform* parent) {
  GameObject* g = nullptr;
  try {
    g = BuildLayout(ReadDocument(file, kLayoutFormat), file, parent);
  } catch (const LoadError& e) {
    Log::Error(e.what());
    return nullptr;
  }
  // Waking runs game code that may destroy the new root; the Ref then gives null instead of a
  // stale pointer.
  Ref<GameObject> r(g);
  Activate({g});
  return r.get();
}

}  // namespace engine
