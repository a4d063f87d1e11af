// C_Cap: the tool box's lid in the loft-table chore. Tapped at the start it folds open and
// calls the hand; once every tool is in, it asks (the hint arrow) to be tapped again and folds
// shut, which ends the chore. Its collider is on only while it waits for that tap.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/receiver.h"

// What the lid tells its chore.
struct ICapTurns {
  virtual ~ICapTurns() = default;
  virtual void ActivHand() = 0;  // open: the first tool may come
  virtual void DoneGame() = 0;   // shut again: the chore is over
};

class C_Cap : public engine::Behaviour {
 public:
  Receiver<ICapTurns> c_tableLoftMananger;
  engine::Ref<engine::GameObject> mh_arrowParent;  // where the hint arrow hangs
  engine::Ref<engine::SpriteRenderer> mh_capSpriteRenderer;
  std::vector<engine::SpriteRef> ms_capSprite;  // [0] shut, [1] open
  engine::AnimationCurve ac_moveCap;            // the lid's y scale over the fold
  bool _activ = false;                          // a tap opens it
  bool _doneWork = false;                       // a tap shuts it

  void StartGame();  // shut, waiting for the first tap
  void ActivCap();   // every tool is in: waiting for the tap that shuts it
  void OnMouseDown() override;

  static constexpr float kOpenRate = 1.5f;
  static constexpr float kCloseRate = 2;
  static constexpr int kPictures = 2;

 private:
  void ShowPicture(int i);
  void Fold(float t);
  void Arrow();
  void Collider(bool on);
  engine::Routine IEOpen();
  engine::Routine IEClose();
};
