#include "tools/layout_checker/layout_checker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "house/level.h"
#include "house/level_pool.h"
#include "house/toolkit/brush.h"
#include "house/toolkit/c_target.h"
#include "house/toolkit/item_move.h"
#include "house/toolkit/mud.h"

using engine::GameObject;
using engine::Transform;
using engine::vec2;
using engine::vec3;

namespace layout_checker {

void Report::Add(const GameObject* at, const std::string& what) {
  problems.push_back(file + ": " + (at ? at->Path() : std::string("?")) + ": " + what);
}
void Report::Add(const std::string& path, const std::string& what) {
  problems.push_back(file + ": " + path + ": " + what);
}
void Report::Add(const std::string& what) { problems.push_back(file + ": " + what); }

namespace {

std::map<std::string, std::vector<Rule>>& Rules() {
  static std::map<std::string, std::vector<Rule>> r;
  return r;
}

bool Inside(const Transform* t, const GameObject* root) {
  return t && t->IsChildOf(root->transform());
}

// Every object of the tree with a collider of that name.
std::vector<GameObject*> CollidersNamed(GameObject* root, const std::string& name) {
  std::vector<GameObject*> out;
  root->Walk(true, [&](const GameObject* g) {
    if (g->name == name && g->GetComponent<engine::BoxCollider>())
      out.push_back(const_cast<GameObject*>(g));
    return true;
  });
  return out;
}

std::string Str(vec3 v) {
  char b[96];
  std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return b;
}

// --- the shared toolkit ---------------------------------------------------------------------

void CheckTarget(GameObject*, GameObject* at, Report& r) {
  auto* t = at->GetComponent<C_Target>();
  if (!t->mh_target) r.Add(at, "C_Target.mh_target is not set");
  if (!t->mh_spriteRenderer) r.Add(at, "C_Target.mh_spriteRenderer is not set");
  if (t->pos.empty()) r.Add(at, "C_Target.pos needs at least one landing slot");
}

void CheckItemMove(GameObject* root, GameObject* at, Report& r) {
  auto* item = at->GetComponent<ItemMove>();
  if (!item->boxCollider)
    r.Add(at, "ItemMove needs a BoxCollider on its object (its size spans the probe)");
  if (!item->target) r.Add(at, "ItemMove.target is not set: a drop can never land");
  if (item->collideName.empty()) {
    r.Add(at, "ItemMove.collideName is empty");
    return;
  }
  auto goals = CollidersNamed(root, item->collideName);
  if (goals.empty()) {
    r.Add(at, "no collider is named \"" + item->collideName + "\" (ItemMove.collideName)");
    return;
  }
  // Held over its goal and let go: the probe runs from 2 units in front of the item.
  const vec3 home = at->transform()->position();
  for (GameObject* g : goals) {
    vec3 c = g->transform()->position();
    at->transform()->SetPosition({c.x, c.y, home.z});
    if (item->Probe() < 0)
      r.Add(at, "its probe does not reach \"" + item->collideName + "\" at " + Str(c) +
                    ": another collider is met first (the goal must be the nearest within 2 "
                    "units in front of the item)");
  }
  at->transform()->SetPosition(home);
}

void CheckBrush(GameObject* root, GameObject* at, Report& r) {
  auto* brush = at->GetComponent<Brush>();
  if (!brush->rayTf && brush->rayTfs.empty()) r.Add(at, "Brush needs rayTf or rayTfs");
  if (!brush->boxCollider && brush->rayTfs.empty()) r.Add(at, "Brush.boxCollider is not set");
  if (!brush->rayTf && brush->rayTfs.empty()) return;
  const vec3 home = at->transform()->localPosition();
  at->transform()->SetLocalPosition(vec3(0));  // its ready place
  const vec3 ready = at->transform()->position();
  std::vector<Mud*> spots;
  root->Walk(true, [&](const GameObject* g) {
    for (Mud* m : g->GetComponents<Mud>()) spots.push_back(m);
    return true;
  });
  for (Mud* m : spots) {
    if (!m->gameObject()->activeInHierarchy()) continue;
    vec3 c = m->transform()->position();
    vec3 probe = brush->rayTf ? brush->rayTf->position() : brush->rayTfs[0]->position();
    at->transform()->SetPosition({c.x + ready.x - probe.x, c.y + ready.y - probe.y, ready.z});
    if (brush->Probe() != m)
      r.Add(at, "its probe from behind does not reach the spot " + m->gameObject()->Path() +
                    ": something else is the first collider coming from behind");
  }
  at->transform()->SetLocalPosition(home);
}

void CheckMud(GameObject*, GameObject* at, Report& r) {
  auto* m = at->GetComponent<Mud>();
  if (!at->CompareTag("Mud"))
    r.Add(at, "a dirt spot must carry the tag \"Mud\" (the brush looks for it)");
  if (!at->GetComponent<engine::BoxCollider>()) r.Add(at, "a dirt spot needs a BoxCollider");
  if (!m->spriteRenderer) r.Add(at, "Mud.spriteRenderer is not set: the spot would never clear");
}

// --- the shoes chore ------------------------------------------------------------------------

bool CurveKeys(const engine::AnimationCurve& c, int n) { return c.length() == n; }

void CheckShoes(GameObject*, GameObject* at, Report& r) {
  const size_t before = r.problems.size();
  auto* m = at->GetComponent<C_ShoesMananger>();
  if (m->eLevel != E_Level::shoes) r.Add(at, "C_ShoesMananger.eLevel must be shoes");
  if (!m->tugiayTf) r.Add(at, "C_ShoesMananger.tugiayTf (the cabinet) is not set");
  if (m->c_shoesMover.empty()) r.Add(at, "C_ShoesMananger.c_shoesMover lists no shoe");
  if (m->mh_startTransform.size() < m->c_shoesMover.size())
    r.Add(at, "fewer start points (" + std::to_string(m->mh_startTransform.size()) +
                  ") than shoes (" + std::to_string(m->c_shoesMover.size()) + ")");
  if (m->_targetPos.size() < m->mh_targetTransform.size())
    r.Add(at, "fewer _targetPos entries (" + std::to_string(m->_targetPos.size()) +
                  ") than cabinet places (" + std::to_string(m->mh_targetTransform.size()) + ")");
  for (auto& p : m->mh_startTransform)
    if (!p) r.Add(at, "a start point is not set");
  for (auto& p : m->mh_targetTransform)
    if (!p) r.Add(at, "a cabinet place is not set");
  std::set<std::string> names;
  std::vector<C_ShoesMover*> shoes;
  for (auto& ref : m->c_shoesMover) {
    C_ShoesMover* s = ref.get();
    if (!s) {
      r.Add(at, "a shoe of c_shoesMover is not set");
      continue;
    }
    GameObject* g = s->gameObject();
    shoes.push_back(s);
    if (!names.insert(g->name).second) r.Add(g, "two shoes share the name " + g->name);
    if (s->c_shoesMananger.get() != m)
      r.Add(g, "C_ShoesMover.c_shoesMananger is not the chore's manager");
    if (!s->boxCollider) r.Add(g, "a shoe needs a BoxCollider (its size spans the probe)");
    if (!g->GetComponent<engine::SpriteRenderer>()) r.Add(g, "a shoe needs a SpriteRenderer");
    if (!s->mh_ray || !Inside(s->mh_ray.get(), g))
      r.Add(g, "C_ShoesMover.mh_ray must be the shoe or one of its children");
    if (!CurveKeys(s->usedX, 2)) r.Add(g, "usedX needs 2 keys (both are rewritten)");
    if (!CurveKeys(s->usedY, 3)) r.Add(g, "usedY needs 3 keys (start, apex, goal)");
    if (!CurveKeys(s->ac_returnX, 2)) r.Add(g, "ac_returnX needs 2 keys");
    if (!CurveKeys(s->ac_returnY, 2)) r.Add(g, "ac_returnY needs 2 keys");
    if (s->ac_scaleStart.length() == 0) r.Add(g, "ac_scaleStart has no keys");
    if (!s->c_target) {
      r.Add(g, "C_ShoesMover.c_target is not set");
      continue;
    }
    bool onPlace = false;
    for (auto& p : m->mh_targetTransform)
      onPlace = onPlace || (p && s->c_target->transform()->IsChildOf(p.get()));
    if (!onPlace)
      r.Add(
          g,
          "its target is not under one of the cabinet places, so it would not follow the shuffle");
    int slots = 0;
    for (GameObject* c : CollidersNamed(s->c_target->gameObject(), g->name)) slots += c != g;
    if (slots != 1)
      r.Add(g, "under its target there must be exactly one collider named " + g->name + " (found " +
                   std::to_string(slots) + ")");
  }
  if (r.problems.size() != before) return;

  // Reach: dealt as in play, each shoe carried over its own slot and over the others'. The
  // deal moves the shoes, so problems name them by their paths in the file.
  std::map<const C_ShoesMover*, std::string> path;
  for (C_ShoesMover* s : shoes) path[s] = s->gameObject()->Path();
  m->StartGame();
  auto slotOf = [](C_ShoesMover* s) {
    return CollidersNamed(s->c_target->gameObject(), s->gameObject()->name)[0]
        ->transform()
        ->position();
  };
  auto dropAt = [](C_ShoesMover* s, vec3 p) {
    Transform* t = s->transform();
    const vec3 home = t->position();
    const vec3 scale = t->localScale();
    t->SetLocalScale(s->firstScale);
    const vec3 ray = s->mh_ray->position();
    t->SetPosition({home.x + p.x - ray.x, home.y + p.y - ray.y, home.z});
    const bool hit = s->ProbeMatches();
    t->SetPosition(home);
    t->SetLocalScale(scale);
    return hit;
  };
  auto probeAll = [&](const char* when) {
    for (C_ShoesMover* s : shoes) {
      if (!dropAt(s, slotOf(s)))
        r.Add(path[s],
              std::string("dropped on its slot ") + when + ", no probe ray meets the slot first");
      for (C_ShoesMover* o : shoes)
        if (o != s && dropAt(s, slotOf(o)))
          r.Add(path[s], "it also lands in the place of " + o->gameObject()->name);
    }
  };
  probeAll("with every shoe on the floor");
  // Every shoe but the one tested sits in its place, as after the other landings.
  for (C_ShoesMover* s : shoes) {
    std::vector<std::pair<C_ShoesMover*, vec3>> moved;
    for (C_ShoesMover* o : shoes) {
      if (o == s) continue;
      moved.push_back({o, o->transform()->position()});
      o->transform()->SetPosition(o->c_target->mh_target->transform()->position());
    }
    if (!dropAt(s, slotOf(s)))
      r.Add(path[s],
            "dropped on its slot with the other shoes in their places, no probe ray "
            "meets the slot first");
    for (auto& [o, p] : moved) o->transform()->SetPosition(p);
  }
}

const bool kBuiltIn = [] {
  AddRule("C_Target", CheckTarget);
  AddRule("ItemMove", CheckItemMove);
  AddRule("Brush", CheckBrush);
  AddRule("Mud", CheckMud);
  AddRule("Mud_local", CheckMud);
  AddRule("C_ShoesMananger", CheckShoes);
  return true;
}();

std::string FileOf(const std::string& resourceName) {
  return engine::Resources::Resolve(resourceName, {".json"});
}

void RunRules(GameObject* root, Report& r) {
  std::vector<std::pair<GameObject*, std::string>> found;
  root->Walk(true, [&](const GameObject* g) {
    for (auto& c : g->components()) {
      std::string type = c->TypeName();
      if (Rules().count(type)) found.push_back({const_cast<GameObject*>(g), type});
    }
    return true;
  });
  for (auto& [g, type] : found)
    for (auto& rule : Rules()[type]) rule(root, g, r);
}

}  // namespace

void AddRule(const std::string& typeName, Rule rule) {
  Rules()[typeName].push_back(std::move(rule));
}

std::vector<std::string> CheckLayout(const std::string& resourceName,
                                     const std::string& expectLevel) {
  (void)kBuiltIn;
  Report r;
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
  } else if (!level->mananger || !Inside(level->mananger->transform(), root)) {
    r.Add(root, "Level.mananger must be the chore's manager inside the layout");
  } else if (!expectLevel.empty() && ToString(level->mananger->eLevel) != expectLevel) {
    r.Add(root, "its manager runs " + ToString(level->mananger->eLevel) +
                    ", the level pool lists it for " + expectLevel);
  }
  RunRules(root, r);
  engine::DestroyImmediate(root);
  return r.problems;
}

std::vector<std::string> CheckAll() {
  std::vector<std::string> out;
  std::set<std::string> listed;
  const std::string scenes = engine::Resources::assetsDir() + "/Scenes";
  std::error_code ec;
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(scenes, ec))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    engine::Engine& eng = engine::Engine::Get();
    engine::Scene* before = eng.activeScene();
    engine::Scene* scene = eng.NewScene("layout check");
    eng.SetActiveScene(scene);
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
    std::set<E_Level> levels;
    for (const LevelPair& p : pairs) {
      if (!levels.insert(p.eLevel).second)
        out.push_back(file + ": LevelPool lists " + ToString(p.eLevel) + " twice");
      listed.insert(p.prefabName);
      for (auto& line : CheckLayout(p.prefabName, ToString(p.eLevel))) out.push_back(line);
    }
  }
  for (const std::string& name : engine::Resources::List("Levels", {".json"})) {
    if (listed.count(name)) continue;
    out.push_back(FileOf(name) + ": no level pool lists this layout");
    for (auto& line : CheckLayout(name)) out.push_back(line);
  }
  return out;
}

}  // namespace layout_checker
