#include "ads/settings/ad_unit_id_base.h"

#include "ads/settings/settings_record.h"

void LoadField(const nlohmann::json& j, AdUnitIdBase& out, engine::LoadContext& ctx) {
  ads_settings_detail::ReadRecord(
      j, "AdUnitIdBase", ctx, [&](const std::string& key, const nlohmann::json& v) {
        std::string* field = key == "bannerUnitId"    ? &out.bannerUnitId
                             : key == "interUnitId"   ? &out.interUnitId
                             : key == "rewaredUnitId" ? &out.rewaredUnitId
                             : key == "appOpenUnitId" ? &out.appOpenUnitId
                             : key == "mrecUnitId"    ? &out.mrecUnitId
                                                      : nullptr;
        if (!field) return false;
        LoadField(v, *field, ctx);
        return true;
      });
}
