/*
 * Puts the four fixed scenes first, so indices 0 to 3 hold whatever is passed; extras start at 4.
 */
#include "services/splash/build_list.h"

namespace startup {

std::vector<engine::SceneEntry> BuildList(const std::vector<std::string>& extraScenes) {
  std::vector<engine::SceneEntry> list = {kSplashScene, kCharacterScene, kGameScene,
                                          kDressingScene};
  for (const std::string& s : extraScenes) list.emplace_back(s);
  return list;
}

}  // namespace startup
