#include "house/level_menu.h"

#include "engine/core/type_registry.h"
#include "house/record_field.h"

void LoadField(const nlohmann::json& j, LevelMenuPair& out, engine::LoadContext& ctx) {
  house::LoadRecord(
      j, ctx, "LevelMenuPair",
      {{"eLevel", [&](const nlohmann::json& v) { engine::LoadField(v, out.eLevel, ctx); }},
       {"cLevel", [&](const nlohmann::json& v) { engine::LoadField(v, out.cLevel, ctx); }}});
}

void CopyField(const LevelMenuPair& src, LevelMenuPair& dst, const engine::CopyContext& ctx) {
  dst.eLevel = src.eLevel;
  engine::CopyField(src.cLevel, dst.cLevel, ctx);
}

C_Level* LevelMenu::Get(E_Level eLevel) const {
  for (const LevelMenuPair& p : levelMenuPairs)
    if (p.eLevel == eLevel) return p.cLevel.get();
  return nullptr;
}

ENGINE_COMPONENT(LevelMenu, levelMenuPairs);
