// AdUnitId: the AdMob unit ids of one platform, a list per format so that a format can rotate
// through several ids. The getters give a list's first id, none when it is empty; which entry a
// load uses is the network helper's choice.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/field_codec.h"

struct AdUnitId {
  std::string appId;  // reaches the SDK through the app manifest; not read by the code
  std::vector<std::string> bannerIds;
  std::vector<std::string> interIds;
  std::vector<std::string> rewardIds;
  std::vector<std::string> mrecIds;
  std::vector<std::string> appOpenIds;
  std::vector<std::string> interOpenIds;
  std::vector<std::string> mrecOpenIds;
  std::vector<std::string> rewardInterIds;
  std::vector<std::string> mrecInterIds;

  std::optional<std::string> bannerId() const { return First(bannerIds); }
  std::optional<std::string> interId() const { return First(interIds); }
  std::optional<std::string> rewardId() const { return First(rewardIds); }
  std::optional<std::string> mrecId() const { return First(mrecIds); }
  std::optional<std::string> appOpenId() const { return First(appOpenIds); }
  std::optional<std::string> interOpenId() const { return First(interOpenIds); }
  std::optional<std::string> mrecOpenId() const { return First(mrecOpenIds); }
  std::optional<std::string> rewardInterId() const { return First(rewardInterIds); }
  std::optional<std::string> mrecInterId() const { return First(mrecInterIds); }

  friend bool operator==(const AdUnitId&, const AdUnitId&) = default;

 private:
  static std::optional<std::string> First(const std::vector<std::string>& ids) {
    if (ids.empty()) return std::nullopt;
    return ids.front();
  }
};

void LoadField(const nlohmann::json& j, AdUnitId& out, engine::LoadContext& ctx);
