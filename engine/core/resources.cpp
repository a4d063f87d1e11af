/*
 * Finds files by resource name under an ordered list of root folders and turns them into shared
 * assets or template objects, both cached. An asset request arrives with its type erased: Fetch
 * picks the loader by type, resolves the file, runs the loader and caches a non-null result under
 * type and name. A template is built from its layout while the template scene stands in as the
 * active one, then cached by name. Caches, roots and template scene sit in one Store that the
 * reset clears; the loader table is separate and keeps its entries.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
struct LoaderEntry {
  std::vector<std::string> exts;
  Resources::ErasedLoader fn;
  std::vector<std::string> madeUp;  // name prefixes built without a file

  bool MadeUp(const std::string& name) const {
    for (const std::string& p : madeUp)
      if (name.starts_with(p)) return true;
    return false;
  }
};

// Loaders register at start-up and outlive engine resets.
std::map<std::type_index, LoaderEntry>& Loaders() {
  static std::map<std::type_index, LoaderEntry> m;
  return m;
}

struct Store {
  std::vector<std::string> rootsOverride;
  // Kept apart from the list so that an override with no folders still counts as one.
  bool overridden = false;
  std::vector<std::string> roots;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
  std::map<std::string, Ref<GameObject>> templates;
  std::set<std::string> loadingTemplates;  // a template that refers to itself
  // Owns the template objects' place: not one of the engine's scenes, so scene loads, finds
  // and application calls never see them.
  std::unique_ptr<Scene> templateScene;
};
Store& S() {
  static Store s;
  return s;
}
Scene* TemplateScene() {
  Store& s = S();
  if (!s.templateScene) {
    s.templateScene = std::make_unique<Scene>();
    s.templateScene->name = "Templates";
    s.templateScene->persistent = true;
  }
  return s.templateScene.get();
}

// Resource names come from code and layouts; none may climb out of the roots.
bool SafeName(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(path))
    if (part == "..") return false;
  return true;
}

// A null result has two meanings: with error filled the load failed, with error empty the loader
// ran and had no such asset. Callers use that difference to decide what to report. Only non-null
// assets are cached, so a miss runs the loader again.
std::shared_ptr<const void> Fetch(std::type_index type, const std::string& path, std::string* error,
                                  bool* wrongKind) {
  auto it = Loaders().find(type);
  if (it == Loaders().end()) {
    *error = "no loader is registered for " + TypeDisplayName(type);
    return nullptr;
  }
  auto key = std::make_pair(type, path);
  if (auto c = S().cache.find(key); c != S().cache.end()) return c->second;
  if (!SafeName(path)) {
    *error = "resource name \"" + path + "\" must stay inside the resources folders";
    return nullptr;
  }
  // A made-up name costs no look in the folders (a few file probes a name, on every cold load).
  std::string file = it->second.MadeUp(path) ? "" : Resources::Resolve(path, it->second.exts);
  std::shared_ptr<const void> asset;
  try {
    asset = it->second.fn(path, file);
  } catch (const WrongAssetKind& e) {
    *wrongKind = true;
    *error = e.what();
    return nullptr;
  } catch (const std::exception& e) {
    *error = e.what();
    if (file.empty() || error->find(file) == std::string::npos)
      *error = (file.empty() ? path : file) + ": " + *error;
    return nullptr;
  }
  if (asset) S().cache[key] = asset;
  return asset;
}

GameObject* LoadTemplateImpl(const std::string& path, bool quietWrongKind) {
  Store& s = S();
  if (auto it = s.templates.find(path); it != s.templates.end()) {
    if (GameObject* g = it->second.get()) return g;
    s.templates.erase(it);  // someone destroyed it: read it again
  }
  if (!SafeName(path)) {
    Log::Error("Resources: template name \"" + path + "\" must stay inside the resources folders");
    return nullptr;
  }
  std::string file = Resources::Resolve(path, {".json"});
  if (file.empty()) return nullptr;  // missing: the caller says what it wanted
  // The template cache is filled only after the build, so this set is what stops a cycle: if A
  // names B and B names A, the second request for A finds A still in the set and gets null instead
  // of recursing without end.
  if (s.loadingTemplates.count(path)) {
    Log::Error(file + ": the layout refers to itself as a template");
    return nullptr;
  }
  Engine& e = Engine::Get();
  // BuildLayout is given no scene, so the active one is switched for the length of the build. In a
  // nested template load, before is the template scene itself, and the outer build goes on there.
  Scene* before = e.activeScene();
  s.loadingTemplates.insert(path);
  e.SetActiveScene(TemplateScene());
  GameObject* g = nullptr;
  try {
    g = Loader::BuildLayout(Loader::ReadDocument(file, kLayoutFormat), file, nullptr);
  } catch (const WrongAssetKind& x) {
    if (!quietWrongKind) Log::Error(x.what());
  } catch (const LoadError& x) {
    Log::Error(x.what());
  }
  e.SetActiveScene(before);
  s.loadingTemplates.erase(path);
  if (g) s.templates[path] = g;
  return g;
}
}  // namespace

ENGINE_STATIC_RESET(Resources, {
  // The objects went with the engine; the assets go too, so no run sees another's files.
  Store& s = S();
  s.cache.clear();
  s.templates.clear();
  s.loadingTemplates.clear();
  if (s.templateScene) s.templateScene->roots.clear();
  s.overridden = false;
  s.rootsOverride.clear();
});

std::string Resources::assetsDir() {
  if (const char* env = std::getenv("TIDY_ASSETS"); env && *env) return env;
#ifdef TIDY_DEFAULT_ASSETS
  return TIDY_DEFAULT_ASSETS;
#else
  return "assets";
#endif
}

void Resources::SetRoots(std::vector<std::string> roots) {
  S().rootsOverride = std::move(roots);
  S().overridden = true;
  S().cache.clear();
}

const std::vector<std::string>& Resources::roots() {
  Store& s = S();
  if (s.overridden) return s.rootsOverride;
  // Rebuilt on each call without an override, and kept in the store so that a reference can be
  // returned. A loop over the result must not call roots() again, since the reassignment can
  // invalidate its iterators.
  s.roots = {assetsDir() + "/Resources"};
#ifdef TIDY_GENERATED_RESOURCES
  s.roots.push_back(TIDY_GENERATED_RESOURCES);
#endif
  return s.roots;
}

std::string Resources::Resolve(const std::string& path, const std::vector<std::string>& exts) {
  if (!SafeName(path)) return "";
  std::error_code ec;
  // Root order outranks extension order: with roots A, B and extensions .wav, .ogg, A/x.ogg is
  // chosen before B/x.wav.
  for (const std::string& root : roots())
    for (const std::string& ext : exts) {
      fs::path p = fs::path(root) / (path + ext);
      if (fs::is_regular_file(p, ec)) return p.string();
    }
  return "";
}

std::vector<std::string> Resources::List(const std::string& folder,
                                         const std::vector<std::string>& exts) {
  std::set<std::string> names;  // a name in two roots counts once
  if (!folder.empty() && !SafeName(folder)) return {};
  std::error_code ec;
  for (const std::string& root : roots()) {
    fs::path dir = folder.empty() ? fs::path(root) : fs::path(root) / folder;
    if (!fs::is_directory(dir, ec)) continue;
    // The step sets ec afresh, so an error from checking one entry skips just that entry, while an
    // error from the step itself ends the walk of this root and keeps the names found so far.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
      // Relative to the root, not to folder, so the result can be passed back to Load: Click.wav
      // under "Saund" gives "Saund/Click".
      fs::path rel = fs::relative(it->path(), root, ec);
      if (ec) continue;
      rel.replace_extension();
      names.insert(rel.generic_string());
    }
  }
  // Name order: by file name, then by folder.
  std::vector<std::string> out(names.begin(), names.end());
  // The set has already ordered the full paths and the sort is stable, so equal file names keep
  // folder order: a/Pear, b/Apple and a/Apple come out as a/Apple, b/Apple, a/Pear.
  std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return fs::path(a).filename().string() < fs::path(b).filename().string();
  });
  return out;
}

void Resources::RegisterErased(std::type_index type, std::vector<std::string> exts, ErasedLoader fn,
                               std::vector<std::string> madeUp) {
  Loaders()[type] = LoaderEntry{std::move(exts), std::move(fn), std::move(madeUp)};
}

bool Resources::HasLoader(std::type_index type) { return Loaders().count(type) > 0; }

std::shared_ptr<const void> Resources::LoadErased(std::type_index type, const std::string& path,
                                                  bool logErrors, std::string* why) {
  std::string error;
  bool wrongKind = false;
  auto a = Fetch(type, path, &error, &wrongKind);
  // A plain miss has no error text, so it is neither logged nor explained in why. wrongKind isn't
  // looked at here: a file of another kind is reported like a damaged one.
  if (!a && !error.empty()) {
    if (logErrors) Log::Error("Resources.Load: " + error);
    if (why) *why = error;
  }
  return a;
}

std::vector<std::shared_ptr<const void>> Resources::LoadAllErased(std::type_index type,
                                                                  const std::string& folder) {
  std::vector<std::shared_ptr<const void>> out;
  auto it = Loaders().find(type);
  if (it == Loaders().end()) {
    Log::Error("Resources.LoadAll: no loader is registered for " + TypeDisplayName(type));
    return out;
  }
  for (const std::string& name : List(folder, it->second.exts)) {
    std::string error;
    bool wrongKind = false;
    if (auto a = Fetch(type, name, &error, &wrongKind))
      out.push_back(std::move(a));
    else if (!wrongKind && !error.empty())
      Log::Error("Resources.LoadAll: " + error);
  }
  return out;
}

void Resources::UnloadUnusedAssets() {
  // A count of one is the cache's own reference. If A holds B and B is visited first, B still
  // counts two and stays, so freeing it takes a second call.
  std::erase_if(S().cache, [](const auto& e) { return e.second.use_count() == 1; });
}

size_t Resources::cachedCount() { return S().cache.size(); }

GameObject* Resources::LoadTemplate(const std::string& path) {
  return LoadTemplateImpl(path, false);
}

void Resources::ReleaseTemplate(const std::string& path) {
  Store& s = S();
  auto it = s.templates.find(path);
  if (it == s.templates.end()) return;
  Ref<GameObject> g = it->second;
  // The entry goes first, so a lookup of this name during the destruction can't return the object
  // being destroyed.
  s.templates.erase(it);
  if (g) DestroyImmediate(g.get());
}

std::vector<GameObject*> Resources::LoadAllTemplates(const std::string& folder) {
  std::vector<GameObject*> out;
  for (const std::string& name : List(folder, {".json"}))
    if (GameObject* g = LoadTemplateImpl(name, true)) out.push_back(g);
  return out;
}

bool Resources::IsTemplate(const GameObject* g) {
  return g && S().templateScene && g->scene() == S().templateScene.get();
}

void Resources::ReadDataAsset(
    const std::string& file, const std::string& typeName,
    const std::function<void(const nlohmann::json&, LoadContext&)>& read) {
  nlohmann::json doc = Loader::ReadDocument(file, kAssetFormat).root().ToJson();
  auto t = doc.find("type");
  if (t == doc.end() || !t->is_string())
    throw LoadError(file + ": a data asset needs a \"type\" string (\"" + typeName + "\")");
  if (t->get<std::string>() != typeName)
    throw WrongAssetKind(file + ": holds a " + t->get<std::string>() + ", not a " + typeName);
  // Record readers refuse unknown keys, so these two must go before read, or the load would fail
  // because the record has no field "format".
  doc.erase("format");
  doc.erase("type");
  // Data assets stand alone: a reference may name a template, never a scene object.
  class AssetContext : public LoadContext {
   public:
    // Despite the name, the reference is resolved at once, which may load the template. The code
    // relies on Fail not returning, since g is used right after its null check.
    void DeferReference(const nlohmann::json& value, const std::type_info& want,
                        bool (*accepts)(Object*), std::function<void(Object*)> assign) override {
      if (!value.is_object() || !value.contains("template") || !value["template"].is_string())
        Fail("a data asset can only refer to templates ({\"template\": \"name\"})");
      GameObject* g = Resources::LoadTemplate(value["template"].get<std::string>());
      if (!g) Fail("no template \"" + value["template"].get<std::string>() + "\"");
      // The root object is tried first and, if accepted, "type" isn't consulted. Otherwise the
      // first accepted component wins, narrowed to the named type when "type" is given.
      Object* o = accepts(g) ? static_cast<Object*>(g) : nullptr;
      std::string type = value.contains("type") && value["type"].is_string()
                             ? value["type"].get<std::string>()
                             : "";
      for (auto& c : g->components())
        if (!o && accepts(c.get()) && (type.empty() || c->TypeName() == type)) o = c.get();
      if (!o)
        Fail("template \"" + value["template"].get<std::string>() + "\" has no " +
             TypeDisplayName(want));
      assign(o);
    }
  } ctx;
  ctx.file = file;
  ctx.objectPath = typeName;
  read(doc, ctx);
}

std::shared_ptr<const void> LoadAssetForField(const std::type_info& t, const std::string& name,
                                              std::string* why) {
  if (!Resources::HasLoader(t)) {
    *why = "no loader is registered for " + TypeDisplayName(t) + " assets";
    return nullptr;
  }
  std::string error;
  // Logging is off because the reason goes to the caller through why. An empty error means a plain
  // miss, whose text is made here.
  auto a = Resources::LoadErased(t, name, false, &error);
  if (!a) *why = error.empty() ? "no " + TypeDisplayName(t) + " named \"" + name + "\"" : error;
  return a;
}

}  // namespace engine
