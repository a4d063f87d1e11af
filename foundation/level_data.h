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

  float process() const { return _process; }
  void SetProcess(float v) { _process = v; }
  int32_t level() const { return _level < levelMax ? _level : levelMax; }
  void SetLevel(int32_t v) { _level = v; }
  float processComplete() const;
  float currentProcessPercent() const { return _process / processComplete(); }
  bool isLevelUp() const { return _process / processComplete() >= 1; }
  bool isLevelMax() const { return false; }
  void LevelUp();  // carries the surplus into the next level

  friend bool operator==(const LevelData&, const LevelData&) = default;
};
