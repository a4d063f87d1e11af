// The stairs repair's last stage: the hammer drives the nails and the screwdriver turns the
// screws. Both sleep until every mark is filled, read the finger once a frame, are picked up by
// a press on themselves, and lock each other while one is in hand.
#pragma once
#include <vector>

#include "chores/bedroom_loft_rooftop/stairs_pieces.h"
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "house/sound_define.h"
#include "house/toolkit/mover_kit.h"
#include "house/toolkit/work_loop_hold.h"

class C_StairsMananger;
class C_Screwdriver;

// What both tools share: the wake-up, the pick-up by a camera ray, the finger, the work loop,
// the lock and the flight home along the layout's curves.
class StairsTool : public engine::Behaviour {
 public:
  engine::Ref<C_StairsMananger> c_stairsMananger;
  engine::Ref<engine::SpriteRenderer> mh_usedSpriteRendere;
  std::vector<engine::SpriteRef> ms_sprite;  // [0] resting, [1] at work
  engine::AnimationCurve ac_returnX;         // home in local space: key 1 is home
  engine::AnimationCurve ac_returnY;
  std::vector<C_MarkTarget*> l_allMark;  // its work left, in the order placed
  bool _activ = false;                   // in hand
  bool _activInstrument = false;         // locked: the other tool is in hand

  static constexpr float kReach = 10;  // the camera ray of a pick-up
  static constexpr float kReturnRate = 2;

  void ActivGame(engine::Transform* tf);  // the button's place becomes home
  void AddMark(C_MarkTarget* mark) { l_allMark.push_back(mark); }
  bool returning() const { return IsRoutineRunning("IEReturn"); }
  void OnDisable() override { loop_.Stop(); }

 protected:
  bool Full() const;
  // A press on the tool itself, as the camera sees it (its nearest collider).
  bool PressedOnMe() const;
  void Follow();  // under the finger at its own z
  void Picture(int i);
  engine::Routine GlideHome();  // the curves from where it is to home, 0.5 s
  WorkLoopHold loop_;
};

class C_Hammer : public StairsTool {
 public:
  engine::Ref<C_Screwdriver> c_screwdriver;
  engine::Ref<engine::Transform> mh_ray;      // the head: the probe
  engine::Ref<engine::Transform> mh_molotok;  // the strike flash
  engine::Ref<engine::SpriteRenderer> mh_molotokSpriteRenderer;
  std::vector<engine::SpriteRef> ms_molotokSprite;  // flashes; N of them: a blow every N / 4 s
  engine::Ref<engine::ParticleSystem> strikePs;
  C_MarkTarget* _usedTarget = nullptr;
  engine::vec3 _newPos{0};
  bool _usedInstrument = false;  // striking a nail
  float _time = 0;
  engine::Ref<engine::BoxCollider> boxCollider;

  static constexpr engine::vec3 kHome{15.5f, 1.8f, 0};
  static constexpr float kClock = 4;     // _time per second
  static constexpr float kApproach = 8;  // the pull onto the nail, per second
  static constexpr float kFlashGrow = 0.5f;
  static constexpr float kBelowNail = 0.4f;

  void Awake() override;
  void Update() override;
  void StartGame();
  void ShowArrows();
  void HideArrows();
  void RemuveMark(C_MarkTarget* mark);
  void f_DoneWork();
  RayProbe StrikeProbe() const;  // from the head, on a nail only

 private:
  void Strike();
  engine::Routine IEReturn();
};

class C_Screwdriver : public StairsTool {
 public:
  engine::Ref<C_Hammer> c_hammer;
  std::vector<engine::Ref<engine::Transform>> mh_rays;  // the probe points, in order
  engine::AnimationCurve ac_usedX;  // onto a screw, world: keys 0 and 1 rewritten
  engine::AnimationCurve ac_usedY;
  C_MarkTarget* _usedTarget = nullptr;
  bool _used = false;  // on a screw: rubbing turns it
  engine::vec3 pos_0{0};

  static constexpr engine::vec3 kHome{15.5f, 1.5f, 0};
  static constexpr float kOntoRate = 3;
  static constexpr const char* kTurnTag = "Dishes";  // what the finger rubs over

  void Update() override;
  void StartGame();
  void RemuveMark(C_MarkTarget* mark);
  RayProbe TurnProbe() const;  // from the tip, on a screw only

 private:
  engine::Routine IEUsed();
  engine::Routine IEReturn();
};
