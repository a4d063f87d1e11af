#include "house/dev_level.h"

#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "house/c_saund_mananger.h"
#include "house/level_pool.h"
#include "house/toolkit/c_particle.h"

bool DevLevel::LoadGameScene() {
  const std::string file = engine::Resources::assetsDir() + "/Scenes/Game.json";
  try {
    auto roots =
        engine::Loader::BuildScene(engine::Loader::ReadDocument(file, engine::kSceneFormat), file);
    engine::Loader::Activate(roots);
  } catch (const engine::LoadError& e) {
    engine::Log::Error(e.what());
    return false;
  }
  if (auto* s = engine::FindObjectOfType<C_SaundMananger>()) s->f_Init();
  if (auto* p = engine::FindObjectOfType<C_Particle>()) p->f_Init();
  return true;
}

LevelsManagerBase* DevLevel::Start(const std::string& levelName) {
  std::optional<E_Level> level = ParseLevel(levelName, true);
  if (!level || !IsChoreLevel(static_cast<int>(*level))) {
    engine::Log::Error("--level: \"" + levelName + "\" is not a chore (shoes, tv, ...)");
    return nullptr;
  }
  if (!LoadGameScene()) return nullptr;
  LevelPool* pool = engine::FindObjectOfType<LevelPool>();
  Level* l = pool ? pool->Get(*level) : nullptr;
  if (!l || !l->mananger) {
    engine::Log::Error("--level: " + ToString(*level) + " could not be opened");
    return nullptr;
  }
  l->gameObject()->SetActive(true);
  l->mananger->BeginGame();
  return l->mananger.get();
}
