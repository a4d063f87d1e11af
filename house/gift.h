// Gift: the present standing in a room of the house. It opens by itself after every three
// finished chores, or on a tap paid with a rewarded video, and hands out a clothing item
// through the gift dialog. With every item unlocked it has nothing to give and stays hidden.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/render/skeleton.h"
#include "house/house_links.h"

class Gift : public engine::Behaviour, public IGiftBox {
 public:
  static inline const std::string IDLE = "Idle2";
  static inline const std::string DISAPPEAR = "Disappear";

  engine::Ref<engine::SkeletonAnimation> anim;
  bool byAd = false;

  void ReceiveGift() override;  // the free gift, after 0.5 s
  void ReceiveGift(bool byAd);  // opens the box
  bool opening() const { return opening_; }
  // Shown only while some item is still locked.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnMouseDown() override;

 private:
  void OnAnimComplete(engine::TrackEntry* entry);
  int completeToken_ = 0;
  bool opening_ = false;  // from the start of the opening to the dialog
};
