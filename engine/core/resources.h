// Resources: what the game loads by name from assets/Resources (and the generated folder):
// templates (layouts), data assets, sprites, audio clips, fonts. Cached; LoadAll in name order.
//
// Each asset type registers its loader once (at start-up, from its own .cpp):
//   Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const std::string& name,
//                                        const std::string& file) { ... });
// A data asset type (a record the game reads, e.g. settings) registers with
// RegisterDataAsset<T>("AdsSettings"); its file is {"format": "tidyhouse-asset", "type":
// "AdsSettings", <fields>...} read by T's LoadField.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"

namespace engine {

class Resources {
 public:
  // name: the resource path without extension ("Saund/Click"); file: the first file found under
  // the roots with one of the loader's extensions, or "" when there is none (loaders of made-up
  // assets, like emoji sprites, work from the name). Null: no such asset. A damaged file throws
  // LoadError (logged by Load, with the file named). Names that start with one of `madeUp` are
  // always made from the name: no file is looked for.
  template <class T>
  using LoaderFn =
      std::function<std::shared_ptr<T>(const std::string& name, const std::string& file)>;
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, LoaderFn<T> fn,
                             std::vector<std::string> madeUp = {}) {
    RegisterErased(
        typeid(T), std::move(extensions),
        [fn = std::move(fn)](const std::string& name, const std::string& file) {
          return std::shared_ptr<const void>(fn(name, file));
        },
        std::move(madeUp));
  }
  // A data asset type: T has LoadField(json, T&, LoadContext&) (a record reader).
  template <class T>
  static void RegisterDataAsset(const std::string& typeName);

  // Cached: the same name gives the same shared asset until UnloadUnusedAssets frees it.
  template <class T>
  static std::shared_ptr<const T> Load(const std::string& path) {
    return std::static_pointer_cast<const T>(LoadErased(typeid(T), path, true));
  }
  // Every asset of that type under the folder and its sub-folders, in name order.
  template <class T>
  static std::vector<std::shared_ptr<const T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<const T>> out;
    for (auto& a : LoadAllErased(typeid(T), folder))
      out.push_back(std::static_pointer_cast<const T>(a));
    return out;
  }
  // Frees the cached assets nothing else holds.
  static void UnloadUnusedAssets();
  static size_t cachedCount();

  // A layout as a template object: kept inactive in the template store (no scene owns it, it
  // survives scene loads and never gets lifecycle calls); cached; null with one logged error
  // when missing or damaged. Instantiate makes live copies.
  static GameObject* LoadTemplate(const std::string& path);
  template <class T>
  static T* LoadTemplate(const std::string& path) {  // the template root's T, or null
    GameObject* g = LoadTemplate(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  static std::vector<GameObject*> LoadAllTemplates(const std::string& folder);
  // Drops a cached template, so that what only it held can be unloaded; the next
  // LoadTemplate reads the file again. Copies made from it are untouched.
  static void ReleaseTemplate(const std::string& path);
  static bool IsTemplate(const GameObject* g);  // g belongs to the template store

  // The assets folder: $TIDY_ASSETS when set, else the source tree's assets/.
  static std::string assetsDir();
  // Folders searched in order: assets/Resources, then the build's generated resources.
  static void SetRoots(std::vector<std::string> roots);  // tests; reset with the engine
  static const std::vector<std::string>& roots();
  // The file behind a resource path with any of the given extensions, or "".
  static std::string Resolve(const std::string& path, const std::vector<std::string>& exts);
  // Resource paths (without extension) of the files under folder with those extensions, in
  // name order; a name found in two roots counts once (the first root wins).
  static std::vector<std::string> List(const std::string& folder,
                                       const std::vector<std::string>& exts);

  using ErasedLoader =
      std::function<std::shared_ptr<const void>(const std::string& name, const std::string& file)>;
  static void RegisterErased(std::type_index type, std::vector<std::string> exts, ErasedLoader fn,
                             std::vector<std::string> madeUp = {});
  // logErrors false: LoadAll skips files that hold another kind of asset without a word.
  static std::shared_ptr<const void> LoadErased(std::type_index type, const std::string& path,
                                                bool logErrors, std::string* why = nullptr);
  static std::vector<std::shared_ptr<const void>> LoadAllErased(std::type_index type,
                                                                const std::string& folder);
  static bool HasLoader(std::type_index type);

 private:
  // Reads a data asset file: its top-level object checked for the format and type, the fields
  // handed to read.
  static void ReadDataAsset(const std::string& file, const std::string& typeName,
                            const std::function<void(const nlohmann::json&, LoadContext&)>& read);
};

template <class T>
void Resources::RegisterDataAsset(const std::string& typeName) {
  RegisterLoader<T>({".json"}, [typeName](const std::string&, const std::string& file) {
    if (file.empty()) return std::shared_ptr<T>();
    auto asset = std::make_shared<T>();
    ReadDataAsset(file, typeName,
                  [&](const nlohmann::json& j, LoadContext& ctx) { LoadField(j, *asset, ctx); });
    return asset;
  });
}

}  // namespace engine
