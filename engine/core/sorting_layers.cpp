/*
 * Keeps the ordered list of layer names, whose positions serve as sort keys, and makes sure
 * "Default" is in it.
 */
#include "engine/core/sorting_layers.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {
namespace {
std::vector<std::string>& Layers() {
  static std::vector<std::string> l{"Default"};
  return l;
}
}  // namespace

// The layers are the game's to set again after a reset.
ENGINE_STATIC_RESET(sorting_layers, { Layers() = {"Default"}; });

// With Back, Default, Front set, Front gives 2 and an unknown name gives 1, the place of
// "Default", which Set lets the game put anywhere.
int SortingLayers::Index(const std::string& name) {
  const auto& l = Layers();
  auto it = std::find(l.begin(), l.end(), name);
  if (it == l.end()) it = std::find(l.begin(), l.end(), "Default");
  return it == l.end() ? 0 : int(it - l.begin());
}

void SortingLayers::Set(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), "Default") == names.end())
    names.insert(names.begin(), "Default");
  Layers() = std::move(names);
}

const std::vector<std::string>& SortingLayers::Names() { return Layers(); }

}  // namespace engine
