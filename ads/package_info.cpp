/*
 * Reads package records from JSON and works out a file name for each package. The LoadField
 * functions match keys to fields and return false for a key they don't know.
 */
#include "ads/package_info.h"

#include "engine/core/record.h"
#include "engine/core/resources.h"

namespace {
// Registers the asset type during static initialisation, with no call needed; the bool just gives
// the lambda a variable to initialise.
const bool kRegistered = [] {
  engine::Resources::RegisterDataAsset<PackageInfoSettings>("PackageInfoSettings");
  return true;
}();

bool Holds(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}
}  // namespace

std::string PackageInfo::fileName() const {
  // Tested before ".tgz", so a link that fits both gets a built name: "ads" at version "1.2"
  // becomes "ads-1.2." plus packageExtension.
  if (!dowloadUrl.empty() &&
      (Holds(dowloadUrl, packageExtension) || Holds(dowloadUrl, "export=download")))
    return name + "-" + version + "." + packageExtension;
  // Takes what follows the last slash: "a/b/ads-1.2.tgz" gives "ads-1.2.tgz". Without a slash,
  // npos + 1 wraps to 0 and the whole string is used.
  if (Holds(dowloadUrl, ".tgz")) return dowloadUrl.substr(dowloadUrl.rfind('/') + 1);
  return name + "-" + version;
}

void LoadField(const nlohmann::json& j, PackageInfo& out, engine::LoadContext& ctx) {
  engine::ReadRecord(j, "PackageInfo", ctx, [&](const std::string& key, const nlohmann::json& v) {
    if (key == "isRequest") {
      LoadField(v, out.isRequest, ctx);
      return true;
    }
    // Choosing the target by key lets one LoadField call serve all four text fields.
    std::string* text = key == "name"          ? &out.name
                        : key == "displayName" ? &out.displayName
                        : key == "version"     ? &out.version
                        : key == "dowloadUrl"  ? &out.dowloadUrl
                                               : nullptr;
    if (!text) return false;
    LoadField(v, *text, ctx);
    return true;
  });
}

void LoadField(const nlohmann::json& j, PackageInfoSettings& out, engine::LoadContext& ctx) {
  engine::ReadRecord(j, "PackageInfoSettings", ctx,
                     [&](const std::string& key, const nlohmann::json& v) {
                       if (key != "packages") return false;
                       LoadField(v, out.packages, ctx);
                       return true;
                     });
}
