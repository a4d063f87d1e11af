// LevelMenu: turns an E_Level into the house spot that opens that chore.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "foundation/level_ids.h"
#include "house/c_level.h"

struct LevelMenuPair {
  E_Level eLevel = E_Level::start;
  engine::Ref<C_Level> cLevel;
};
void LoadField(const nlohmann::json& j, LevelMenuPair& out, engine::LoadContext& ctx);
void CopyField(const LevelMenuPair& src, LevelMenuPair& dst, const engine::CopyContext& ctx);

class LevelMenu : public engine::Behaviour {
 public:
  std::vector<LevelMenuPair> levelMenuPairs;

  C_Level* Get(E_Level eLevel) const;  // the first pair's spot, or null
};
