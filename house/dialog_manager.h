// DialogManager: opens the game scene's dialogs (gift, rate, feedback, thank-you).
// PanelManager: the end-game panel and the full-screen touch blocker.
#pragma once
#include "engine/core/component.h"
#include "house/house_links.h"

class ReceiveGiftDialog;

class DialogManager : public engine::Behaviour, public IDialogs {
 public:
  static engine::Ref<DialogManager> instance;

  engine::Ref<ReceiveGiftDialog> receiveGiftDialog;
  engine::Ref<engine::GameObject> rateDialog;
  engine::Ref<engine::GameObject> feedBackDialog;
  engine::Ref<engine::GameObject> feedOkDialog;

  // Each does nothing while the scene has no dialog manager.
  static void ShowGiftDialog(bool byAd);
  void ShowRateDialog() override;
  bool IsReceiveGiftShowing() const override;
  static void ShowFeedBack();
  static void ShowOkFeedBack();

  void Awake() override;
};
