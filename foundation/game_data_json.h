// The save records as JSON: the data manager's default record set in a scene file, and the
// configuration as text for the analytics status log. Members go by their stored field names
// ("_rewardByAd", "bundleVersion", "user_id"); nested records are objects.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/field_codec.h"
#include "foundation/game_data.h"

// Only the members given change; an unknown member or a value of the wrong kind fails the load.
void LoadField(const nlohmann::json& j, GameData& out, engine::LoadContext& ctx);
nlohmann::json ToJson(const GameConfig& config);
