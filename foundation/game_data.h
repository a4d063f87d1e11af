// GameData: the save file's root record, the configuration and the user record.
#pragma once
#include "foundation/game_config.h"
#include "foundation/user_data.h"

struct GameData {
  GameConfig gameConfig;
  UserData userData;

  GameData();  // a new record names its user "YOU"
  // The records are held by value, so a copy is the clone.
  GameData Clone() const { return *this; }

  friend bool operator==(const GameData&, const GameData&) = default;
};
