// The layout checker: every chore layout and the game scene, read as the game reads them and
// then checked for what the loader cannot see: the names the code matches on exist, the counts
// fit, the links point where the code expects, and every drop probe reaches its target.
//
// Each problem is one line, "<file>: <object path>: <what is wrong>". Rules by component type:
// a chore's manager has its own rule (the shoes), the shared toolkit pieces (C_Target,
// ItemMove, Brush, Mud) theirs. The engine must be up (a World, or the tool's own start).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace layout_checker {

struct Report {
  std::string file;
  std::vector<std::string> problems;
  void Add(const engine::GameObject* at, const std::string& what);
  void Add(const std::string& objectPath, const std::string& what);
  void Add(const std::string& what);
};

// A rule for every component of a registered type found in a layout; it receives the live
// copy of the layout (awake, its manager's StartGame not yet called) and the component's object.
using Rule = std::function<void(engine::GameObject* root, engine::GameObject* at, Report& r)>;
void AddRule(const std::string& typeName, Rule rule);

// One layout by resource name; expectLevel is the E_Level name its manager must run ("" for
// any).
std::vector<std::string> CheckLayout(const std::string& resourceName,
                                     const std::string& expectLevel = "");
// The game scene's level pool: each pair's layout exists and runs its pair's level; then
// every layout under Resources/Levels and every scene under Scenes.
std::vector<std::string> CheckAll();

}  // namespace layout_checker
