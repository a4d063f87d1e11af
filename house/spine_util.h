// SpineUtil: dresses a character skeleton in one combined skin made of its character, hat,
// glasses and shirt parts. The dressing room, the house and the end-of-level screen all dress
// the character this way.
#pragma once
#include <string>

namespace engine {
class Skeleton;
class SkeletonAnimation;
}  // namespace engine

class SpineUtil {
 public:
  static inline const std::string COMBINED_SKIN = "character-combined";
  static inline const std::string CHARACTER_PREFIX = "Skin/";
  static inline const std::string HAT_PREFIX = "Equipment/Top/";
  static inline const std::string GLASS_PREFIX = "Equipment/Mid/";
  static inline const std::string SHIRT_PREFIX = "Equipment/Cloth/";

  // An empty id stands for the picked item of its kind; a part the skeleton lacks is left
  // bare. Nothing without a skeleton or its data.
  static void BuildAnim(engine::Skeleton* skeleton, const std::string& charan = "",
                        const std::string& hatan = "", const std::string& glassan = "",
                        const std::string& shirtan = "");
  static void BuildAnim(engine::SkeletonAnimation* anim);
  // The house dresses its characters through this rule; the game scene's screens register it.
  static void RegisterWithHouse();
};
