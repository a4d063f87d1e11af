// ParticleSystem: sprite particles emitted over time and in bursts from a simple shape, moved
// by their speed and gravity, each living for its lifetime. Advanced once per frame after
// Update, in scaled time; random starts come from engine::Random. The renderer walks the live
// systems (ForEachSystem) and their particles (ForEachLive) and draws each as its sprite.
//
// States: Play starts emission (time 0); a one-shot system (loop off) stops emitting at its
// duration, and stops playing once its last particle has died, so it is stopped after its
// duration plus its longest lifetime. Stop ends emission and lets the particles finish
// (StopEmittingAndClear removes them too). Deactivating the object stops and clears it; with
// playOnAwake it plays again each time it is enabled.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"

namespace engine {

// A start value: a constant, or random between two constants (layouts: 2 or [1, 3]).
struct MinMaxValue {
  float min = 0;
  float max = 0;
  MinMaxValue() = default;
  MinMaxValue(float constant) : min(constant), max(constant) {}  // NOLINT: reads as a number
  MinMaxValue(float lo, float hi) : min(lo), max(hi) {}
  bool isConstant() const { return min == max; }
  float multiplier() const { return max; }  // the largest value it can take
  float Sample() const;                     // uniform in [min, max]
  bool operator==(const MinMaxValue&) const = default;
};
void LoadField(const nlohmann::json& j, MinMaxValue& out, LoadContext& ctx);

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the duration
  int count = 1;
  bool operator==(const ParticleBurst&) const = default;
};
void LoadField(const nlohmann::json& j, ParticleBurst& out, LoadContext& ctx);  // {"time", "count"}

// Where particles start and which way they go, in the system's local space (2D, the xy plane).
enum class ParticleShape {
  Point,   // at the centre, in every direction
  Circle,  // anywhere in the disc of shapeRadius, outwards
  Cone,    // across a base of width 2 × shapeRadius, up (+y) spread by shapeAngle each side
};
ENGINE_ENUM(ParticleShape, Point, Circle, Cone);

enum class ParticleSystemSimulationSpace { Local, World };
ENGINE_ENUM(ParticleSystemSimulationSpace, Local, World);

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
ENGINE_ENUM(ParticleSystemStopBehavior, StopEmittingAndClear, StopEmitting);

struct Particle {
  vec3 position{0};    // in the simulation space (local: the system's own space)
  vec3 velocity{0};    // units per second, same space
  float rotation = 0;  // degrees about z
  float startSize = 1;
  Color startColor = Color::white();
  float remainingLifetime = 0;  // seconds; 0 or less ends it at the next step
  float startLifetime = 0;
};

// What the renderer draws for one particle, in world space.
struct ParticleDrawItem {
  vec3 position{0};
  float rotation = 0;  // degrees about z
  float size = 1;      // world units (the sprite is drawn this wide)
  Color color = Color::white();
};

class ParticleSystem : public Behaviour {
 public:
  // Main.
  float duration = 5;
  bool loop = true;
  MinMaxValue startLifetime{5};
  MinMaxValue startSpeed{5};
  MinMaxValue startSize{1};
  MinMaxValue startRotation{0};  // degrees
  Color startColor = Color::white();
  float gravityModifier = 0;  // × 9.81 units/s² downwards (world -y)
  int maxParticles = 1000;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  bool playOnAwake = true;
  // Emission.
  float rateOverTime = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1;
  float shapeAngle = 25;  // degrees, Cone only
  // Look: colour multiplied over each particle's life (0 birth, 1 death); sprite and order.
  Gradient colorOverLifetime;
  SpriteRef sprite;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  ParticleSystem();
  ~ParticleSystem() override;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior how = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);  // removes the live particles
  void Emit(int count);                  // count particles now, playing or not

  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }  // seconds into the current cycle

  // Copies the live particles into buffer (grown when too small); their number.
  int GetParticles(std::vector<Particle>& buffer) const;
  // Replaces the live particles with the first size of ps (all when size < 0).
  void SetParticles(const std::vector<Particle>& ps, int size = -1);
  const std::vector<Particle>& particles() const { return particles_; }

  // For the renderer: each live particle in world space, in emission order.
  void ForEachLive(const std::function<void(const ParticleDrawItem&)>& fn) const;
  vec3 ToWorld(vec3 simulationPosition) const;
  // Every system on an active object, in creation order.
  static void ForEachSystem(const std::function<void(ParticleSystem&)>& fn);

  void OnEnable() override;
  void OnDisable() override;

  void Simulate(float dt);           // one step; the frame hook calls it for every system
  static void AdvanceAll(float dt);  // the frame hook

 private:
  void EmitOne(float age);  // born age seconds ago
  template <class F>
  void WithChildren(bool withChildren, F&& f);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
};

}  // namespace engine
