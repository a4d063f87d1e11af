// LevelData: the base library's level-progress record (points towards the next level).
#pragma once
#include <cstdint>

struct LevelData {
  float _process = 0;
  int32_t _level = 1;
  int32_t levelMax = 10;
  int32_t processBase = 1000;
  int32_t processStep = 0;
  float processScale = 1;

  friend bool operator==(const LevelData&, const LevelData&) = default;
};
