// DonSanTarget: a silhouette slot of the silhouette chore. Each wave it is given a shape and
// named after it, so only the toy of that shape lands on it; it blinks while its toy is held and
// stays a silhouette otherwise.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "house/toolkit/c_target.h"

class DonSanTarget : public C_Target {
 public:
  std::string DonSanItemName;  // the shape dealt to it: the name of the toy that belongs here
  engine::Color firstColor = engine::Color::white();  // the silhouette tint

  void Awake() override;
  // First slot, shown, in its silhouette tint.
  void StartGame() override;
  // The blink stopped; the silhouette stays.
  void DiactiGame() override;
};
