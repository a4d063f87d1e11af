// Loader: layout and scene files (JSON, comments allowed) into object trees, with every
// component field read through the type's field table. The format is in docs/engine_layouts.md.
//
// Every error throws LoadError with the file, the object path and the field; a failed build
// leaves nothing behind. The Build calls make the objects without lifecycle calls (inactive
// until Activate), so every field and reference is set before the first Awake.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/json_reader.h"

namespace engine {

class GameObject;
class Transform;

// The marker each file carries in its top-level "format" key.
inline constexpr const char* kLayoutFormat = "tidyhouse-layout";
inline constexpr const char* kSceneFormat = "tidyhouse-scene";
inline constexpr const char* kAssetFormat = "tidyhouse-asset";

// A Tidy House file of another kind (a layout where a data asset was wanted, a data asset of
// another type): LoadAll passes over these without a word.
class WrongAssetKind : public LoadError {
 public:
  using LoadError::LoadError;
};

class Loader {
 public:
  // Parses a file and checks its "format" marker; throws LoadError naming the file.
  static JsonDoc ReadDocument(const std::string& file, const std::string& format);
  static JsonDoc ParseDocument(std::string text, const std::string& file,
                               const std::string& format);

  // A layout document: one root object (with the "format" key) under parent, or a root of the
  // active scene.
  static GameObject* BuildLayout(const JsonDoc& doc, const std::string& file, Transform* parent);
  // A scene document: {"format": "tidyhouse-scene", "objects": [roots...]}, into the active
  // scene.
  static std::vector<GameObject*> BuildScene(const JsonDoc& doc, const std::string& file);
  // Awake and OnEnable of built roots, root after root in file order.
  static void Activate(const std::vector<GameObject*>& roots);

  // A layout file as live objects (Awake and OnEnable inside the call); null with one logged
  // error.
  static GameObject* LoadLayout(const std::string& file, Transform* parent = nullptr);
};

}  // namespace engine
