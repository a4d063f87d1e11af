// PackageInfo and PackageInfoSettings: the in-house SDK's installable packages, as the editor
// tooling lists them (a data asset "PackageInfoSettings").
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/field_codec.h"

struct PackageInfo {
  // The engine's package files end in this.
  static inline const std::string packageExtension = ".pkg";

  std::string name;
  std::string displayName;
  std::string version;
  std::string dowloadUrl;
  bool isRequest = true;

  // The file the link downloads to: name-version plus the package extension for package links
  // (and export links), the link's last segment for .tgz links, else name-version.
  std::string fileName() const;
};

struct PackageInfoSettings {
  std::vector<PackageInfo> packages;
};

void LoadField(const nlohmann::json& j, PackageInfo& out, engine::LoadContext& ctx);
void LoadField(const nlohmann::json& j, PackageInfoSettings& out, engine::LoadContext& ctx);
