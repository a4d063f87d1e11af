// AdUnitIdBase: one unit id per format for a network that takes a single id (MAX).
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/field_codec.h"

struct AdUnitIdBase {
  std::string bannerUnitId;
  std::string interUnitId;
  std::string rewaredUnitId;
  std::string appOpenUnitId;
  std::string mrecUnitId;

  friend bool operator==(const AdUnitIdBase&, const AdUnitIdBase&) = default;
};

void LoadField(const nlohmann::json& j, AdUnitIdBase& out, engine::LoadContext& ctx);
void CopyField(const AdUnitIdBase& src, AdUnitIdBase& dst, const engine::CopyContext& ctx);
