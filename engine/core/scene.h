// Scene: a set of root objects loaded together. The engine always has the persistent scene
// ("DontDestroyOnLoad") and at least one other, the active scene, where new objects go.
#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool isLoaded = false;
  int handle = 0;
  bool persistent = false;

  std::vector<GameObject*> GetRootGameObjects() const { return roots; }
  int rootCount() const { return static_cast<int>(roots.size()); }
  bool IsValid() const { return handle != 0; }

  std::vector<GameObject*> roots;  // kept by the engine, in creation order
};

}  // namespace engine
