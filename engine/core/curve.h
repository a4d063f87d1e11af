// AnimationCurve and Gradient: keyed values evaluated over time. Each component owns its
// copy (value semantics), so rewriting keys at run time never leaks into another object.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0)
      : time(t), value(v), inTangent(in), outTangent(out) {}
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // Cubic Hermite between keys; the end values are held outside the key range.
  float Evaluate(float t) const;
  int length() const { return static_cast<int>(keys_.size()); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  Keyframe operator[](int i) const { return keys_.at(i); }
  // Replaces the key at index i without re-sorting; returns i (or -1 when out of range).
  int MoveKey(int i, const Keyframe& key);
  // Adds a key with tangents smoothed from its neighbours; returns its index (-1 when a key
  // already sits at that time).
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);  // kept sorted by time
  void RemoveKey(int i);
  void SetKeys(std::vector<Keyframe> keys) { keys_ = std::move(keys); }
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

struct GradientColorKey {
  Color color;
  float time = 0;
  bool operator==(const GradientColorKey&) const = default;
};
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  bool operator==(const GradientAlphaKey&) const = default;
};

class Gradient {
 public:
  std::vector<GradientColorKey> colorKeys;  // by time
  std::vector<GradientAlphaKey> alphaKeys;  // by time
  Color Evaluate(float t) const;            // linear blend; white and opaque when empty
  bool operator==(const Gradient&) const = default;
};

}  // namespace engine
