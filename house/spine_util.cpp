/*
 * Builds a fresh skin from up to four parts and puts it on a skeleton, using the picked item
 * wherever the caller gives no id. RegisterWithHouse hands the animation overload to HouseLinks,
 * so the house can dress characters without calling this class directly.
 */
#include "house/spine_util.h"

#include <memory>

#include "engine/render/skeleton.h"
#include "foundation/dressing_data.h"
#include "house/house_links.h"

void SpineUtil::BuildAnim(engine::Skeleton* skeleton, const std::string& charan,
                          const std::string& hatan, const std::string& glassan,
                          const std::string& shirtan) {
  if (!skeleton || !skeleton->data()) return;
  auto combined = std::make_shared<engine::Skin>(COMBINED_SKIN);
  const std::pair<std::string, std::string> parts[] = {
      {CHARACTER_PREFIX, charan.empty() ? DressingData::CharacterAnimName() : charan},
      {HAT_PREFIX, hatan.empty() ? DressingData::HatAnimName() : hatan},
      {GLASS_PREFIX, glassan.empty() ? DressingData::GlassAnimName() : glassan},
      {SHIRT_PREFIX, shirtan.empty() ? DressingData::ShirtAnimName() : shirtan},
  };
  for (const auto& [prefix, id] : parts) {
    if (id.empty()) continue;
    // Hat id "A" is looked up as "Equipment/Top/A".
    if (auto skin = skeleton->FindSkin(prefix + id)) combined->AddSkin(*skin);
  }
  skeleton->SetSkin(combined);
  // Slots can keep attachments of the previous skin until they are reset to the setup pose.
  skeleton->SetSlotsToSetupPose();
}

void SpineUtil::BuildAnim(engine::SkeletonAnimation* anim) {
  if (anim) BuildAnim(anim->skeleton());
}

void SpineUtil::RegisterWithHouse() {
  HouseLinks::SetSkinBuilder([](engine::SkeletonAnimation* a) { BuildAnim(a); });
}
