/*
 * Evaluates keyframed curves and colour gradients, and reads both from JSON. A curve finds the
 * segment around t and interpolates it with Hermite; outside its end keys it holds their values.
 * AddKey inserts by time while MoveKey overwrites in place, so Evaluate can't rely on sorted keys.
 * Gradients look up colour and alpha independently. The loaders demand strictly increasing times
 * and hand over the result only after the whole list has been read.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr float kSameTime = 1e-6f;

// Cubic Hermite on one segment; tangents are slopes (dy/dt), so they scale with its length.
float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  // Evaluate passes only pairs with a.time <= t < b.time, so dt is positive. For keys (0, 0) and
  // (2, 2) with slopes of 1, both scaled tangents are 2; at t = 1, s is 0.5 and the terms 0.25 + 1
  // - 0.25 give 1, on the straight line.
  float dt = b.time - a.time;
  float m0 = a.outTangent * dt;
  float m1 = b.inTangent * dt;
  if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;  // an infinite tangent steps
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * m1;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so they get a flat slope. The zero outer tangents have no
  // effect on Evaluate, which holds the end values beyond the keys.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // Keys may be out of order after MoveKey: take the first neighbouring pair that spans t.
  for (size_t i = 0; i + 1 < keys_.size(); ++i)
    if (keys_[i].time <= t && t < keys_[i + 1].time) return Hermite(keys_[i], keys_[i + 1], t);
  // Reached when moved keys leave no neighbouring pair that spans t.
  return keys_.back().value;
}

// Does not sort, so the key keeps its index even if its new time passes a neighbour's. An index
// out of range changes nothing and returns -1.
int AnimationCurve::MoveKey(int i, const Keyframe& key) {
  if (i < 0 || i >= length()) return -1;
  keys_[i] = key;
  return i;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // Scans the whole list, since MoveKey may have left it unsorted. A key within a millionth of an
  // existing time is refused rather than merged.
  for (const Keyframe& k : keys_)
    if (std::abs(k.time - key.time) < kSameTime) return -1;
  // Goes in before the first later key: adding time 2 to keys at 0, 1 and 3 places it at index 2.
  auto at = std::find_if(keys_.begin(), keys_.end(),
                         [&](const Keyframe& k) { return k.time > key.time; });
  auto placed = keys_.insert(at, key);  // may reallocate: take begin() after it
  return static_cast<int>(placed - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
  int i = AddKey(Keyframe(time, value));
  if (i < 0) return -1;
  // Smooth: the slope through the neighbours, or towards the only neighbour at an end.
  const Keyframe* prev = i > 0 ? &keys_[i - 1] : nullptr;
  // These pointers are taken after the insertion, which may have moved the storage.
  const Keyframe* next = i + 1 < length() ? &keys_[i + 1] : nullptr;
  float slope = 0;
  if (prev && next)
    slope = (next->value - prev->value) / (next->time - prev->time);
  else if (prev)
    slope = (value - prev->value) / (time - prev->time);
  else if (next)
    slope = (next->value - value) / (next->time - time);
  // Both sides get the same slope, so the curve passes the key without a corner. Adding (1, 3)
  // between (0, 0) and (2, 4) gives a slope of 2. The neighbours keep their own tangents.
  keys_[i].inTangent = keys_[i].outTangent = slope;
  return i;
}

void AnimationCurve::RemoveKey(int i) {
  if (i < 0 || i >= length()) {
    Log::Error("AnimationCurve.RemoveKey: no key at index " + std::to_string(i));
    return;
  }
  keys_.erase(keys_.begin() + i);
}

Color Gradient::Evaluate(float t) const {
  Color out = Color::white();
  if (!colorKeys.empty()) {
    // Finds the first key at or after t, so the one before it lies earlier than t. Before the
    // first key and after the last, the end colour holds.
    auto next = std::find_if(colorKeys.begin(), colorKeys.end(),
                             [&](const GradientColorKey& k) { return k.time >= t; });
    Color c;
    if (next == colorKeys.begin())
      c = next->color;
    else if (next == colorKeys.end())
      c = colorKeys.back().color;
    else {
      auto prev = next - 1;
      float span = next->time - prev->time;
      c = Color::Lerp(prev->color, next->color, span > 0 ? (t - prev->time) / span : 1);
    }
    // Drops any alpha stored in the colour keys: opacity comes from the alpha keys alone and is 1
    // without them. With no colour keys the result stays white.
    out = Color(c.r, c.g, c.b, 1);
  }
  if (!alphaKeys.empty()) {
    auto next = std::find_if(alphaKeys.begin(), alphaKeys.end(),
                             [&](const GradientAlphaKey& k) { return k.time >= t; });
    if (next == alphaKeys.begin())
      out.a = next->alpha;
    else if (next == alphaKeys.end())
      out.a = alphaKeys.back().alpha;
    else {
      auto prev = next - 1;
      float span = next->time - prev->time;
      // With alpha 0 at time 0.2 and 1 at 0.6, t = 0.3 gives a factor of 0.25 and an alpha of
      // 0.25.
      float f = span > 0 ? std::clamp((t - prev->time) / span, 0.0f, 1.0f) : 1;
      out.a = prev->alpha + (next->alpha - prev->alpha) * f;
    }
  }
  return out;
}

// Layout form: [[time, value, inTangent, outTangent], ...] (or [time, value] with flat
// tangents), bare or as {"keys": [...]}; keys in strictly increasing time.
void LoadField(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx) {
  const nlohmann::json* keys = &j;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "keys") ctx.Fail("unknown curve member \"" + it.key() + "\"");
    if (!j.contains("keys")) ctx.Fail("expected a curve {\"keys\": [...]}");
    keys = &j["keys"];
  }
  if (!keys->is_array())
    ctx.Fail("expected a curve: a list of [time, value, inTangent, outTangent]");
  std::vector<Keyframe> list;
  for (const auto& k : *keys) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      ctx.Fail("expected a curve key [time, value, inTangent, outTangent]");
    // A two-value key leaves the last two entries at zero, which makes both tangents flat.
    float f[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < k.size(); ++i) {
      if (!k[i].is_number()) ctx.Fail("curve key values must be numbers");
      f[i] = k[i].get<float>();
    }
    // Equal times are refused as well, so each segment of a loaded curve has a length above zero.
    if (!list.empty() && f[0] <= list.back().time) ctx.Fail("curve keys are not in time order");
    list.emplace_back(f[0], f[1], f[2], f[3]);
  }
  out.SetKeys(std::move(list));
}

// Layout form: {"colors": [["#RRGGBB", t], ...], "alphas": [[a, t], ...]}, times in [0, 1]
// and in order.
void LoadField(const nlohmann::json& j, Gradient& out, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a gradient {\"colors\": [...], \"alphas\": [...]}");
  // Filled separately and moved into out at the end, so the previous gradient is replaced whole; a
  // list absent from the JSON ends up empty.
  Gradient g;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    if (name != "colors" && name != "alphas") ctx.Fail("unknown gradient member \"" + name + "\"");
    const auto& list = it.value();
    if (!list.is_array()) ctx.Fail("gradient " + name + " must be a list");
    // Starts below the allowed range so that a first key at time 0 passes the order check. It
    // restarts for each list, as colours and alphas are ordered separately.
    float last = -1;
    for (const auto& k : list) {
      if (!k.is_array() || k.size() != 2 || !k[1].is_number())
        ctx.Fail(name == "colors" ? "expected a colour key [\"#RRGGBB\", time]"
                                  : "expected an alpha key [alpha, time]");
      float t = k[1].get<float>();
      if (t < 0 || t > 1) ctx.Fail("gradient key time outside [0, 1]");
      if (t <= last) ctx.Fail("gradient keys are not in time order");
      last = t;
      if (name == "colors") {
        GradientColorKey key;
        LoadField(k[0], key.color, ctx);
        key.time = t;
        g.colorKeys.push_back(key);
      } else {
        if (!k[0].is_number()) ctx.Fail("expected an alpha key [alpha, time]");
        g.alphaKeys.push_back({k[0].get<float>(), t});
      }
    }
  }
  out = std::move(g);
}

}  // namespace engine
