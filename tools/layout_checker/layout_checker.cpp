/*
 * Loads layouts and scenes through the engine's loader and gathers what is wrong with them as
 * lines of text. CheckAll drives the work: first the field tables, then the layouts that the
 * scenes' level pools list, then the layouts under "Levels" that no pool named. CheckLayout builds
 * one layout, looks at its manager, runs the rules registered for its component types and destroys
 * it again. A LoadError becomes a problem line, so one broken file does not end the run.
 */
#include "tools/layout_checker/layout_checker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"
#include "house/level.h"
#include "house/level_pool.h"
#include "house/toolkit/layout_rules.h"

using engine::GameObject;

namespace layout_checker {

namespace {

std::string FileOf(const std::string& resourceName) {
  return engine::Resources::Resolve(resourceName, {".json"});
}

// Matches are collected first and the rules run afterwards, so no rule executes while the tree is
// being walked. An object with two components that have rules gets an entry for each.
void RunRules(GameObject* root, LayoutReport& r) {
  const auto& rules = LayoutRules::All();
  std::vector<std::pair<GameObject*, const std::vector<LayoutRules::Rule>*>> found;
  root->Walk(true, [&](const GameObject* g) {
    for (auto& c : g->components()) {
      // The lookup takes the name TypeName() gives and does not climb to base types.
      auto it = rules.find(c->TypeName());
      if (it != rules.end()) found.push_back({const_cast<GameObject*>(g), &it->second});
    }
    return true;
  });
  for (auto& [g, list] : found)
    for (auto& rule : *list) rule(root, g, r);
}

}  // namespace

std::vector<std::string> CheckLayout(const std::string& resourceName,
                                     const std::string& expectLevel) {
  LayoutReport r;
  r.file = FileOf(resourceName);
  if (r.file.empty()) {
    r.file = resourceName;
    r.Add("no layout file under the resources folders");
    return r.problems;
  }
  GameObject* root = nullptr;
  try {
    root = engine::Loader::BuildLayout(engine::Loader::ReadDocument(r.file, engine::kLayoutFormat),
                                       r.file, nullptr);
    engine::Loader::Activate({root});
  } catch (const engine::LoadError& e) {
    r.problems.push_back(e.what());
    return r.problems;
  }
  Level* level = root->GetComponent<Level>();
  if (!level) {
    r.Add(root, "the root carries no Level");
  } else if (!level->mananger || !LayoutRules::Inside(level->mananger->transform(), root)) {
    r.Add(root, "Level.mananger must be the chore's manager inside the layout");
  } else {
    // The manager is known to be set and inside the layout here, so the checks below may read it
    // freely.
    const LevelsManagerBase* m = level->mananger.get();
    if (!expectLevel.empty() && ToString(m->eLevel) != expectLevel)
      r.Add(root, "its manager runs " + ToString(m->eLevel) + ", the level pool lists it for " +
                      expectLevel);
    // The end-of-level screen is given the manager's own room.
    if (IsChoreLevel(static_cast<int>(m->eLevel)) &&
        m->roomIdBazeZero != static_cast<int>(RoomOfLevel(m->eLevel)))
      r.Add(m->gameObject(), "roomIdBazeZero is " + std::to_string(m->roomIdBazeZero) + ", but " +
                                 ToString(m->eLevel) + " is in " +
                                 ToString(RoomOfLevel(m->eLevel)) + " (" +
                                 std::to_string(static_cast<int>(RoomOfLevel(m->eLevel))) + ")");
  }
  // The rules run even when the Level checks above found a problem, and before the destroy because
  // they are handed live objects.
  RunRules(root, r);
  engine::DestroyImmediate(root);
  return r.problems;
}

// Compares two views of inheritance: isInstance tells what a freshly made probe object really is,
// and the Base() links tell what the registration claims. A registered type that the probe is an
// instance of, but that is absent from the chain, is reported.
std::vector<std::string> CheckFieldTables(const std::vector<const engine::ComponentType*>& types) {
  std::vector<std::string> out;
  for (const engine::ComponentType* t : types) {
    if (!t->create) continue;  // abstract: its derived types are checked
    std::unique_ptr<engine::Component> probe = t->create();
    std::set<const engine::ComponentType*> chain;
    // The walk starts at t itself, so a type is not reported as its own unnamed base.
    for (const engine::ComponentType* b = t; b; b = b->Base()) chain.insert(b);
    for (auto& [name, other] : engine::TypeRegistry::All())
      if (!chain.count(other) && other != t && other->isInstance && other->isInstance(probe.get()))
        out.push_back(t->name + " derives from the component " + name +
                      " but its registration does not name it as its base, so " + name +
                      "'s fields are not its fields (ENGINE_DERIVED_COMPONENT)");
    std::set<std::string> names;
    t->ForEachField([&](const engine::FieldInfo& f) {
      if (!names.insert(f.name).second)
        out.push_back(t->name + " lists the field " + f.name + " twice (its base has it)");
    });
  }
  return out;
}

std::vector<std::string> CheckAll() {
  std::vector<const engine::ComponentType*> types;
  for (auto& [name, t] : engine::TypeRegistry::All()) types.push_back(t);
  std::vector<std::string> out = CheckFieldTables(types);
  std::set<std::string> listed;
  const std::string scenes = engine::Resources::assetsDir() + "/Scenes";
  // With an error code, a Scenes folder that cannot be opened yields no files instead of an
  // exception.
  std::error_code ec;
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(scenes, ec))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    engine::Engine& eng = engine::Engine::Get();
    // The earlier active scene is remembered and put back before the temporary one is destroyed,
    // also after a failed load.
    engine::Scene* before = eng.activeScene();
    engine::Scene* scene = eng.NewScene("layout check");
    eng.SetActiveScene(scene);
    // The pairs are copied out of the pools because the pools' scene is gone by the time the
    // layouts are checked.
    std::vector<LevelPair> pairs;
    try {
      auto roots = engine::Loader::BuildScene(
          engine::Loader::ReadDocument(file, engine::kSceneFormat), file);
      for (GameObject* g : roots)
        for (LevelPool* pool : g->GetComponentsInChildren<LevelPool>(true))
          pairs.insert(pairs.end(), pool->levelPairs.begin(), pool->levelPairs.end());
    } catch (const engine::LoadError& e) {
      out.push_back(e.what());
    }
    eng.SetActiveScene(before);
    eng.DestroyScene(scene);
    // This set is made anew for each scene file, so a level counts as a duplicate only within one
    // file, while listed collects names across all of them.
    std::set<E_Level> levels;
    for (const LevelPair& p : pairs) {
      if (!levels.insert(p.eLevel).second)
        out.push_back(file + ": LevelPool lists " + ToString(p.eLevel) + " twice");
      listed.insert(p.prefabName);
      for (auto& line : CheckLayout(p.prefabName, ToString(p.eLevel))) out.push_back(line);
    }
  }
  for (const std::string& name : engine::Resources::List("Levels", {".json"})) {
    // Layouts a pool named were already checked against their level; the rest are reported and
    // checked without an expected level.
    if (listed.count(name)) continue;
    out.push_back(FileOf(name) + ": no level pool lists this layout");
    for (auto& line : CheckLayout(name)) out.push_back(line);
  }
  return out;
}

}  // namespace layout_checker
