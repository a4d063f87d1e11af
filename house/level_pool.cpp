#include "house/level_pool.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/resources.h"
#include "engine/core/type_registry.h"
#include "house/toolkit/c_arrows.h"

ENGINE_RECORD(LevelPair, prefabName, eLevel);

Level* LevelPool::Get(E_Level eLevel) {
  if (auto it = levelGoes.find(eLevel); it != levelGoes.end()) {
    if (engine::GameObject* g = it->second.get()) return g->GetComponent<Level>();
    levelGoes.erase(it);  // destroyed behind the pool's back: make it again
  }
  const LevelPair* pair = nullptr;
  for (const LevelPair& p : levelPairs)
    if (p.eLevel == eLevel) {
      pair = &p;
      break;
    }
  if (!pair) {
    engine::Log::Error("[LevelPool] no layout is listed for " + ToString(eLevel));
    return nullptr;
  }
  engine::GameObject* tmpl = engine::Resources::LoadTemplate(pair->prefabName);
  if (!tmpl) {
    engine::Log::Error(pair->prefabName + "NULL plese add to Resources Folder");
    return nullptr;
  }
  if (!tmpl->GetComponent<Level>()) {
    engine::Log::Error("[LevelPool] " + pair->prefabName + " has no Level on its root");
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(tmpl);
  if (!go) return nullptr;
  levelGoes[eLevel] = go;
  return go->GetComponent<Level>();
}

void LevelPool::HideAll() {
  for (auto& [level, go] : levelGoes)
    if (go) go->SetActive(false);
}

void LevelPool::DoneLevel(E_Level e_Level) {
  auto it = levelGoes.find(e_Level);
  if (it == levelGoes.end()) return;
  // Arrows may hang on items of the layout; they must not go with it.
  if (C_Arrows* arrows = C_Arrows::mc_this.get()) arrows->f_DiectivArrow();
  if (it->second) engine::Destroy(it->second.get());
  levelGoes.erase(it);
  // The template holds every picture of the layout: it goes too, and is read again on the
  // next visit. The copy is destroyed at the end of this frame, so what nothing references
  // any more is unloaded once it is gone.
  for (const LevelPair& p : levelPairs)
    if (p.eLevel == e_Level) engine::Resources::ReleaseTemplate(p.prefabName);
  engine::Resources::UnloadUnusedAssets();
  if (gameObject()->activeInHierarchy()) StartRoutine("IEUnloadUnused", IEUnloadUnused());
}

engine::Routine LevelPool::IEUnloadUnused() {
  co_await engine::NextFrame{};
  engine::Resources::UnloadUnusedAssets();
}

ENGINE_COMPONENT(LevelPool, levelPairs);
