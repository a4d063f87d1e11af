// C_Arrows: the pool of bobbing hint arrows, put on whatever the child should touch next.
// Arrow 0 is the primary arrow; ActiveArrowTh hands out the others in turn.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

class C_Arrows : public engine::Behaviour {
 public:
  static engine::Ref<C_Arrows> mc_this;

  std::vector<engine::Ref<engine::Transform>> mh_arrow;
  engine::Ref<engine::GameObject> mh_parentStart;  // where idle arrows wait
  engine::AnimationCurve ac_activ;                 // set in the scene, not used
  int cnt = 0;                                     // the arrow handed out last

  void Awake() override;  // a second pool destroys itself
  void OnDestroy() override;

  void f_ActivArrow(engine::GameObject* parrent, float y, float scale);
  int ActiveArrowTh(engine::GameObject* parrent, float y, float scale);
  void DeactiveArrow(int id);
  void f_DiectivArrow();

 private:
  void Place(engine::Transform* arrow, engine::GameObject* parrent, float y, float scale);
  void Park(engine::Transform* arrow);
};
