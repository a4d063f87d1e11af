// The stairs repair's fixed pieces: the tool buttons, the empty steps a plank is laid on and
// the marks a nail or a screw goes on, which the hammer and the screwdriver then work.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/gestures.h"

class C_StairsMananger;
class C_Hammer;
class C_Screwdriver;

// Entry i of a list the layout must fill, or null with an error line naming the short list.
template <class T>
const T* StairsAt(const std::vector<T>& list, size_t i, const engine::Behaviour* who,
                  const char* field) {
  if (i < list.size()) return &list[i];
  engine::Log::Error("[Stairs] " + who->DebugName() + ": " + field + " needs " +
                     std::to_string(i + 1) + " entries, the layout gives " +
                     std::to_string(list.size()));
  return nullptr;
}

// The squash pulse of a piece (GameUtil.DoScale, x then back, twice), begun afresh: one begun
// in the middle of another would end squashed.
void StairsPulse(engine::Transform* t, float x, float y);
// The transform `levels` parents above t, or null.
engine::Transform* StairsUp(engine::Transform* t, int levels);

// A tool button: when switched on it fades in and pops, then hands out its tool on each tap.
class C_InstrumentSelection : public engine::Behaviour {
 public:
  engine::Ref<C_StairsMananger> c_stairsMananger;
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  engine::AnimationCurve ac_scale;  // the pop, over t 0..1
  engine::Color _color{1, 1, 1, 1};
  bool _activ = false;
  int _idInstrument = 0;  // 0 plank, 1 nail, 2 screw, 3 hammer, 4 screwdriver

  void DiactivSelection();
  void ActivSelection();
  void OnMouseDown() override;

 private:
  engine::Routine IEActiv();
  engine::Routine IEScale();
};

// An empty step: off until a plank is in hand, then it blinks; once laid it shows the plank.
class C_StepTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  std::vector<engine::SpriteRef> ms_sprite;  // [0] the empty step, [1] the laid plank
  engine::Color _color{1, 1, 1, 1};

  static constexpr const char* kTag = "StepTarget";

  void Awake() override;
  void Activ();
  void Diactiv();
  void Used();
  void Reloaded();
  bool laid() const { return laid_; }

 private:
  void Tint(float a);
  void Show(const engine::SpriteRef* sprite);
  engine::Routine IEActiv();
  engine::BoxCollider* box_ = nullptr;
  bool laid_ = false;
};

// A mark on a step: blinks while a nail or a screw is in hand, then carries its head and answers
// the hammer's blows or the screwdriver's turning until the nail is in or the screw tight.
class C_MarkTarget : public engine::Behaviour {
 public:
  engine::Ref<C_Hammer> c_hammer;
  engine::Ref<C_Screwdriver> c_screwdriver;
  engine::Ref<engine::GameObject> mh_arrows;  // the turning arrows of a screw
  engine::Ref<engine::Transform> mh_bolt;     // the head; its scale is the work left
  engine::Ref<engine::SpriteRenderer> mh_spriteRenderer;
  engine::SpriteRef ms_sprite;  // the empty mark
  engine::Ref<engine::BoxCollider> mb_collider;
  engine::SpriteRef _usedSprite;
  engine::Color _color{1, 1, 1, 1};
  int _idBolt = -1;  // 0 nail, 1 screw; -1 nothing placed yet
  int arrowId = 0;

  static constexpr const char* kTag = "MarkTarget";
  static constexpr float kStrike = 0.1f;      // the head's shrink per blow
  static constexpr float kNailIn = 0.6f;      // a head this small is driven in
  static constexpr int kBlows = 5;            // so the fifth blow drives it (single precision)
  static constexpr float kScrewTight = 0.7f;  // a head this small is tight
  static constexpr float kTurnRate = 240;     // degrees per second of turning
  static constexpr float kTurnShrink = 0.6f;  // head scale per second of turning
  static constexpr float kArrowTurn = -360;
  static constexpr float kArrowShrink = 1;

  void Awake() override;
  void Diactiv();
  void Activ();
  void Reloaded();
  void Used(engine::SpriteRef spriteUsed, int idBolt);
  void ActivBolt();
  void DiactivBolt();
  void ActiveArrow();
  void DeactiveArrow();
  bool UsedBolt();  // a blow, or a frame of turning; true for the blow that drove the nail
  bool done() const { return done_; }
  int blows() const { return blows_.count(); }

 private:
  void Tint(float a);
  void Show(const engine::SpriteRef& sprite);
  void Box(bool on);
  void ShowArrows(bool on);
  engine::Routine IEActiv();
  TapCount blows_{kBlows};
  bool done_ = false;
};
