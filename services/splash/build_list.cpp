#include "services/splash/build_list.h"

#include <filesystem>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"

namespace startup {
namespace {

// Character selection hands over to the game scene by unloading itself once the game scene is
// there; the game scene waits for that. The stand-in does only that.
class CharacterSelectionStandIn : public engine::Behaviour {
 public:
  void Start() override { StartRoutine("HandOver", HandOver()); }

 private:
  engine::Routine HandOver() {
    using engine::SceneManager;
    const int game = SceneManager::BuildIndexOf(kGameScene);
    while (!SceneManager::GetSceneByBuildIndex(game)->isLoaded) co_await engine::NextFrame{};
    SceneManager::UnloadSceneAsync(SceneManager::BuildIndexOf(kCharacterScene));
  }
};

bool HasFile(const std::string& scene) {
  std::error_code ec;
  return std::filesystem::is_regular_file(
      engine::Resources::assetsDir() + "/Scenes/" + scene + ".json", ec);
}

engine::SceneEntry FileOr(const std::string& scene, std::function<void()> standIn) {
  if (HasFile(scene)) return engine::SceneEntry(scene);
  return engine::SceneEntry(scene, std::move(standIn));
}

}  // namespace

std::vector<engine::SceneEntry> BuildList(const std::vector<std::string>& extraScenes) {
  std::vector<engine::SceneEntry> list;
  list.emplace_back(kSplashScene);
  list.push_back(FileOr(kCharacterScene, [] {
    engine::GameObject::Create("CharacterSelection")->AddComponent<CharacterSelectionStandIn>();
  }));
  list.emplace_back(kGameScene);
  list.push_back(FileOr(kDressingScene, [] {
    engine::Log::Warning("The dressing room is not built yet");
    engine::GameObject::Create("DessingRoom");
  }));
  for (const std::string& s : extraScenes) list.emplace_back(s);
  return list;
}

}  // namespace startup
