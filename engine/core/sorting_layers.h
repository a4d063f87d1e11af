// Sorting layers: the named bands every drawn thing sorts by first (sprites, particles,
// skeletons, camera-space canvases), in the order the game lists them. "Default" is always
// there; an unknown name sorts as "Default".
#pragma once
#include <string>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  static int Index(const std::string& name);        // position in the draw order
  static void Set(std::vector<std::string> names);  // "Default" first when not listed
  static const std::vector<std::string>& Names();
};

}  // namespace engine
