// C_Player: the animal character of one room. It points at the room's dirty spots in turn
// (an animation per spot number); a tap on it while it points opens that spot's chore.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/skeleton.h"

class C_Level;

class C_Player : public engine::Behaviour {
 public:
  static inline const std::string likeAnim = "L_Like";
  static inline const std::string idleAnimName = "L_Idle";
  engine::Ref<engine::SkeletonAnimation> anim;
  std::vector<engine::Ref<C_Level>> c_level;  // the room's spots in spot-number order
  int _id = 0;                                // spot number pointed at, 0 = none
  std::string _iddle_0, _iddle_1, _iddle_2, _iddle_3, _iddle_4;
  std::function<void()> likeAnimDoneAction;

  void Awake() override;
  void OnDestroy() override;
  void OnMouseUpAsButton() override;
  void f_ActivAnimation(int id);
  void f_DiactivAnimation();
  void f_DiactivPlaer(bool activ);
  void SetSkin();
  std::string GetAnim(int id) const;  // _iddle_1 to _iddle_4 for 1 to 4, "" otherwise

 private:
  int completeToken_ = 0;
};
