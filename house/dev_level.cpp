/*
 * Builds the game scene directly from its file and can open a single chore in it. Start checks the
 * name, LoadGameScene loads the player's data and activates the scene, and the level controller
 * then opens the chore. Each failure is logged and returned as false or null.
 */
#include "house/dev_level.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "foundation/data_manager.h"
#include "house/c_game_mananger.h"
#include "house/c_saund_mananger.h"
#include "house/levels_manager_base.h"
#include "house/toolkit/c_particle.h"

// The house needs the user record; without the start-up nobody loaded it.
void DevLevel::LoadPlayerData() {
  // Data that is already loaded is kept, and an existing DataManager is reused; a new one gets its
  // build number before Load starts.
  if (DataManager::UserData()) return;
  DataManager* dm = DataManager::instance.get();
  if (!dm) {
    dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    dm->bundleVersion = engine::Application::buildNumber();
  }
  dm->StartRoutine("Load", dm->Load());
}

bool DevLevel::LoadGameScene(bool houseStarts) {
  LoadPlayerData();
  const std::string file = engine::Resources::assetsDir() + "/Scenes/Game.json";
  try {
    auto roots =
        engine::Loader::BuildScene(engine::Loader::ReadDocument(file, engine::kSceneFormat), file);
    engine::Loader::Activate(roots);
  } catch (const engine::LoadError& e) {
    engine::Log::Error(e.what());
    return false;
  }
  // Tools and tests reach the sound manager and the effects at once; the controller's boot
  // finds them ready.
  if (auto* s = engine::FindObjectOfType<C_SaundMananger>()) s->f_Init();
  if (auto* p = engine::FindObjectOfType<C_Particle>()) p->f_Init();
  // The controller is held before it boots, which leaves the choice of level to OpenAtBoot.
  if (!houseStarts)
    if (auto* gm = engine::FindObjectOfType<C_GameMananger>()) gm->HoldBoot();
  return true;
}

LevelsManagerBase* DevLevel::Start(const std::string& levelName) {
  std::optional<E_Level> level = ParseLevel(levelName, true);
  // The name is checked before anything loads, so a wrong one leaves the active scene untouched.
  if (!level || !IsChoreLevel(static_cast<int>(*level))) {
    engine::Log::Error("--level: \"" + levelName + "\" is not a chore (shoes, tv, ...)");
    return nullptr;
  }
  if (!LoadGameScene()) return nullptr;
  C_GameMananger* gm = engine::FindObjectOfType<C_GameMananger>();
  LevelsManagerBase* m = gm ? gm->OpenAtBoot(*level) : nullptr;
  if (!m) engine::Log::Error("--level: " + ToString(*level) + " could not be opened");
  return m;
}
