// AdvertyHelper and AdvertyGO: the place of an in-game advertising service the game does not
// use. The facade's initialisation waits on AdvertyHelper only until the save data is loaded;
// an AdvertyGO left in a scene removes its object as soon as it is enabled.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class AdvertyHelper : public engine::Behaviour {
 public:
  static engine::Ref<AdvertyHelper> instance;
  static inline const std::string apiKey = "YOUR_API_KEY";  // a placeholder, never a key
  std::string androidKey;                                   // read by nothing
  std::string iosKey;

  // Ends at once without a helper; otherwise once the save data is loaded.
  static engine::Routine DOInit();

  void Awake() override { instance = this; }
};

class AdvertyGO : public engine::Behaviour {
 public:
  void OnEnable() override;
};
