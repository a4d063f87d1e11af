// The dialogs' own components: the gift reveal, the rate question, the feedback form and the
// end-game offer. Each button plays the shared press animation and acts when it ends.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/dressing_data.h"

class MainPanel;

class ReceiveGiftDialog : public engine::Behaviour {
 public:
  static engine::Ref<ReceiveGiftDialog> instance;

  engine::Ref<engine::Button> okBtn;
  engine::Ref<engine::Button> closeBtn;  // shown only after a delay
  engine::Ref<engine::Image> icon;
  bool byAd = false;

  // Picks, unlocks and shows the next gift; false (the dialog stays closed) when nothing of
  // hats, glasses and shirts is left locked.
  bool Show(bool byAd);
  // The kind the gift counter g asks for: Shirt, Hat, Glass, Shirt, ...
  static DessingType TypeForGiftId(int g);
  std::shared_ptr<DressingData> gifted() const { return gifted_; }

  void Awake() override;

 private:
  engine::Routine IELateClose();
  void OnOk();
  void OnClose();
  std::shared_ptr<DressingData> gifted_;
};

class RateDialog : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> fiveBtn;
  engine::Ref<engine::Button> fourBtn;
  void Awake() override;
};

class FeedbackDialog : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> laterBtn;
  engine::Ref<engine::Button> submitBtn;
  void Awake() override;
};

class EndGamePanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> yesBtn;
  engine::Ref<engine::Button> noBtn;
  engine::Ref<MainPanel> mainPanel;
  void Awake() override;
};
