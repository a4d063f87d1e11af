// LevelPool: turns an E_Level into a live chore layout. Made from the app's resources by name
// on first use, cached while in use, hidden between uses, destroyed when the house is entered.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "foundation/level_ids.h"
#include "house/level.h"

struct LevelPair {
  std::string prefabName;  // the layout's name in the resources
  E_Level eLevel = E_Level::start;
};
void LoadField(const nlohmann::json& j, LevelPair& out, engine::LoadContext& ctx);
void CopyField(const LevelPair& src, LevelPair& dst, const engine::CopyContext& ctx);

class LevelPool : public engine::Behaviour {
 public:
  std::vector<LevelPair> levelPairs;                             // one per chore, set in the scene
  std::map<E_Level, engine::Ref<engine::GameObject>> levelGoes;  // the live layouts

  // The layout's root component, made on first use. Null, with an error line and nothing
  // cached, when the chore has no pair, its layout does not load or is not a level.
  Level* Get(E_Level eLevel);
  void HideAll();                   // every cached layout switched off, still cached
  void DoneLevel(E_Level e_Level);  // arrows parked, layout destroyed, unused assets freed

 private:
  engine::Routine IEUnloadUnused();
};
