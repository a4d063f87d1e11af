/*
 * Loads particle settings, emits and moves the particles, and gives the renderer world-space draw
 * data. Each ParticleSystem joins one shared list on construction and leaves it on destruction;
 * the frame hook walks that list and calls Simulate where the object is active. Simulate moves the
 * living particles first, then emits new ones through EmitOne, which places each where it would be
 * by the end of the step. playing_ and emitting_ are separate, so a system can stop emitting and
 * still play until its last particle dies.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

struct Registry {
  std::vector<ParticleSystem*> live;  // creation order
};
// Never destroyed: objects may still be torn down during static destruction at exit.
Registry& Reg() {
  static Registry* r = new Registry();
  return *r;
}

// The static's initialiser registers the frame hook during start-up; the comma expression only
// supplies the bool.
[[maybe_unused]] const bool kParticleStep =
    (Engine::SetStep(FrameStep::Particles, [] { ParticleSystem::AdvanceAll(Time::deltaTime); }),
     true);

}  // namespace

float MinMaxValue::Sample() const {
  // A constant returns without drawing from Random, so it does not shift the random sequence. A
  // reversed pair such as [3, 1] is put in order below.
  if (min == max) return min;
  return Random::Range(std::min(min, max), std::max(min, max));
}

void LoadField(const nlohmann::json& j, MinMaxValue& out, LoadContext& ctx) {
  if (j.is_number()) {
    out = MinMaxValue(j.get<float>());
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = MinMaxValue(j[0].get<float>(), j[1].get<float>());
  } else {
    ctx.Fail("expected a number or [min, max]");
  }
}

void LoadField(const nlohmann::json& j, ParticleBurst& out, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a burst {\"time\": seconds, \"count\": n}");
  // Reset first, so a key left out gives its default: time 0, count 1.
  out = ParticleBurst{};
  for (auto& [k, v] : j.items()) {
    if (k == "time")
      LoadField(v, out.time, ctx);
    else if (k == "count")
      LoadField(v, out.count, ctx);
    else
      ctx.Fail("a burst has no \"" + k + "\" (time, count)");
  }
}

ParticleSystem::ParticleSystem() { Reg().live.push_back(this); }

ParticleSystem::~ParticleSystem() { std::erase(Reg().live, this); }

template <class F>
void ParticleSystem::WithChildren(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  WithChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.isEmitting()) return;  // already going: Play does not restart it
    ps.playing_ = true;
    ps.emitting_ = true;
    // Particles left from an earlier run stay; only the cycle clock goes back to zero.
    ps.time_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior how) {
  WithChildren(withChildren, [how](ParticleSystem& ps) {
    ps.emitting_ = false;
    if (how == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    // Particles still alive keep the system playing; Simulate clears playing_ once the last has
    // died.
    if (ps.particles_.empty()) ps.playing_ = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  WithChildren(withChildren, [](ParticleSystem& ps) {
    ps.particles_.clear();
    if (!ps.emitting_) ps.playing_ = false;
  });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne(0);
}

int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
  // The buffer only grows, so entries past the returned count are not live particles.
  if (buffer.size() < particles_.size()) buffer.resize(particles_.size());
  std::copy(particles_.begin(), particles_.end(), buffer.begin());
  return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& ps, int size) {
  size_t n = size < 0 ? ps.size() : std::min(ps.size(), static_cast<size_t>(size));
  // Five particles with size 3 and maxParticles 2 leave the first two; a negative maxParticles
  // counts as 0.
  n = std::min(n, static_cast<size_t>(std::max(0, maxParticles)));
  particles_.assign(ps.begin(), ps.begin() + static_cast<std::ptrdiff_t>(n));
}

vec3 ParticleSystem::ToWorld(vec3 p) const {
  if (simulationSpace == ParticleSystemSimulationSpace::World || !transform()) return p;
  return transform()->TransformPoint(p);
}

void ParticleSystem::ForEachLive(const std::function<void(const ParticleDrawItem&)>& fn) const {
  const Transform* t = transform();
  const bool local = simulationSpace == ParticleSystemSimulationSpace::Local && t;
  const float scale = t ? std::abs(t->lossyScale().x) : 1;
  // World-space particles do not turn with the object, so only local ones get its spin; the scale
  // applies to both.
  const float spin = local ? ToEulerDegrees(t->rotation()).z : 0;
  for (const Particle& p : particles_) {
    ParticleDrawItem d;
    d.position = local ? t->TransformPoint(p.position) : p.position;
    d.rotation = p.rotation + spin;
    d.size = p.startSize * scale;
    // With a lifetime of 4 s and 1 s remaining, age is 0.75. A lifetime of zero counts as fully
    // aged, which avoids the division.
    const float age = p.startLifetime > 0 ? 1 - p.remainingLifetime / p.startLifetime : 1;
    const Color over = colorOverLifetime.Evaluate(std::clamp(age, 0.0f, 1.0f));
    d.color = Color(p.startColor.r * over.r, p.startColor.g * over.g, p.startColor.b * over.b,
                    p.startColor.a * over.a);
    fn(d);
  }
}

void ParticleSystem::ForEachSystem(const std::function<void(ParticleSystem&)>& fn) {
  // Walking a copy keeps the loop valid when fn creates systems; those are not visited in this
  // pass.
  std::vector<ParticleSystem*> copy = Reg().live;
  for (ParticleSystem* ps : copy)
    if (ps->gameObject() && ps->gameObject()->activeInHierarchy()) fn(*ps);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::EmitOne(float age) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  p.startLifetime = startLifetime.Sample();
  p.remainingLifetime = p.startLifetime - age;
  // In a long step a particle's whole life can already be over, so it is never added.
  if (p.remainingLifetime <= 0) return;
  vec3 pos(0), dir(0, 1, 0);
  switch (shape) {
    case ParticleShape::Point: {
      float a = Random::Range(0.0f, 360.0f) * kDegToRad;
      dir = vec3(std::cos(a), std::sin(a), 0);
      break;
    }
    case ParticleShape::Circle: {
      float a = Random::Range(0.0f, 360.0f) * kDegToRad;
      dir = vec3(std::cos(a), std::sin(a), 0);
      // The square root spreads particles evenly over the disc: a random 0.25 gives half the
      // radius, and that inner disc holds a quarter of the area.
      pos = dir * (shapeRadius * std::sqrt(Random::value()));
      break;
    }
    case ParticleShape::Cone: {
      pos = vec3(Random::Range(-shapeRadius, shapeRadius), 0, 0);
      float s = Random::Range(-shapeAngle, shapeAngle) * kDegToRad;
      dir = vec3(std::sin(s), std::cos(s), 0);
      break;
    }
  }
  vec3 vel = dir * startSpeed.Sample();
  vec3 gravity(0, -kGravity * gravityModifier, 0);
  if (const Transform* t = transform()) {
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
      pos = t->TransformPoint(pos);
      vel = t->TransformDirection(vel);
    } else {
      // Local particles live in the object's frame, so world-down gravity is turned into that
      // frame.
      gravity = glm::inverse(t->rotation()) * gravity;
    }
  }
  // Motion under constant gravity over age: at speed 4 without gravity, a particle born 0.5 s ago
  // starts 2 units along its path.
  p.position = pos + vel * age + gravity * (0.5f * age * age);
  p.velocity = vel + gravity * age;
  p.rotation = startRotation.Sample();
  p.startSize = startSize.Sample();
  p.startColor = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) return;  // timeScale 0 freezes everything
  vec3 gravity(0, -kGravity * gravityModifier, 0);
  if (simulationSpace == ParticleSystemSimulationSpace::Local && transform())
    gravity = glm::inverse(transform()->rotation()) * gravity;
  // Ageing and moving come before emission because EmitOne already places new particles at the
  // step's end; moving them here too would count that time twice.
  std::erase_if(particles_, [dt](Particle& p) {
    p.remainingLifetime -= dt;
    return p.remainingLifetime <= 0;
  });
  for (Particle& p : particles_) {  // exact for constant gravity, whatever the step
    p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
    p.velocity += gravity * dt;
  }

  // A step that crosses the end of a cycle is split there. With duration 5, time_ 4.9 and dt 0.3,
  // a looping system emits over 0.1 s, resets its clock, then emits over the remaining 0.2 s.
  float left = dt;  // of this step, still to emit over
  while (playing_ && emitting_ && left > 0) {
    const float cycle = std::max(duration, 0.0f);
    const float from = time_;
    const float step = std::min(left, cycle - from);
    const float to = from + step;
    left -= step;
    // Bursts in [from, to), and those at the very end of the cycle as it closes.
    for (const ParticleBurst& b : bursts)
      if (b.time >= from && (b.time < to || (to >= cycle && b.time <= cycle)))
        for (int i = 0; i < b.count; ++i) EmitOne(to - b.time + left);
    // The k-th particle of a cycle is due at k / rate: counted from the cycle's clock, so a
    // whole cycle gives exactly rate × duration whatever the frame steps.
    const double rate = std::max(rateOverTime, 0.0f);
    if (rate > 0) {
      // At rate 10, going from 0.1 to 0.35 gives first = 2 and last = 3: particles due at 0.2 and
      // 0.3, aged 0.15 and 0.05. The same small tolerance at both ends absorbs rounding, so one
      // due on a boundary is not emitted by both slices.
      const long long first = static_cast<long long>(std::floor(rate * from + 1e-6)) + 1;
      const long long last = static_cast<long long>(std::floor(rate * to + 1e-6));
      for (long long k = first; k <= last; ++k)
        EmitOne(std::max(0.0f, to - static_cast<float>(k / rate)) + left);
    }
    time_ = to;
    if (to >= cycle) {
      // A zero-length cycle uses up none of left, so it must end emission even with loop on, or
      // the while would never finish.
      if (loop && cycle > 0) {
        time_ = 0;
      } else {
        emitting_ = false;
      }
    }
  }
  // Checked after emission, so particles born in the closing step still keep the system playing.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::AdvanceAll(float dt) {
  // No game code runs in here, so the list cannot change under the loop.
  for (ParticleSystem* ps : Reg().live)
    if (ps->gameObject() && ps->gameObject()->activeInHierarchy()) ps->Simulate(dt);
}

ENGINE_COMPONENT(ParticleSystem, duration, loop, startLifetime, startSpeed, startSize,
                 startRotation, startColor, gravityModifier, maxParticles, simulationSpace,
                 playOnAwake, rateOverTime, bursts, shape, shapeRadius, shapeAngle,
                 colorOverLifetime, sprite, sortingLayerName, sortingOrder);

}  // namespace engine
