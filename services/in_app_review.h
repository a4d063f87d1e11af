// InAppReview: the store's in-app review flow, run when the player gives five stars in the rate
// dialog. Records that the player has rated once a flow was launched, whatever its outcome.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class InAppReview : public engine::Behaviour {
 public:
  static engine::Ref<InAppReview> instance;
  std::string androidAppId;  // the application's identifier

  // Over the stored "isRated" (the field's last value as default); writing saves at once.
  bool isRated() const;
  void SetIsRated(bool value);
  // Stored counters of the rate prompt; nothing in the game reads them.
  int winToShow() const;
  void SetWinToShow(int value);
  int checkToShow() const;
  void SetCheckToShow(int value);

  // Makes sure a review component exists, then starts a flow of its own; isShowTime has no
  // effect. result hears whether the launched flow succeeded.
  static void Review(bool isShowTime, std::function<void(bool)> result);
  void RequestReview(bool isShowTime, std::function<void(bool)> result);
  engine::Routine IERequestReview(std::function<void(bool)> result);

  void Awake() override;

 private:
  bool isRated_ = false;
};
