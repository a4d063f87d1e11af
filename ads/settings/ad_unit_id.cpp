/*
 * Reads one platform's AdMob unit ids from JSON, sending each key to the field of the same name.
 */
#include "ads/settings/ad_unit_id.h"

#include "engine/core/record.h"

void LoadField(const nlohmann::json& j, AdUnitId& out, engine::LoadContext& ctx) {
  engine::ReadRecord(j, "AdUnitId", ctx, [&](const std::string& key, const nlohmann::json& v) {
    if (key == "appId") {
      LoadField(v, out.appId, ctx);
      return true;
    }
    // All the lists share one type, so the key only has to choose a pointer and a single LoadField
    // call below serves them all. A new format needs its line here, or its key is refused.
    std::vector<std::string>* list = key == "bannerIds"        ? &out.bannerIds
                                     : key == "interIds"       ? &out.interIds
                                     : key == "rewardIds"      ? &out.rewardIds
                                     : key == "mrecIds"        ? &out.mrecIds
                                     : key == "appOpenIds"     ? &out.appOpenIds
                                     : key == "interOpenIds"   ? &out.interOpenIds
                                     : key == "mrecOpenIds"    ? &out.mrecOpenIds
                                     : key == "rewardInterIds" ? &out.rewardInterIds
                                     : key == "mrecInterIds"   ? &out.mrecInterIds
                                                               : nullptr;
    // False tells the reader that the record has no such key.
    if (!list) return false;
    LoadField(v, *list, ctx);
    return true;
  });
}
