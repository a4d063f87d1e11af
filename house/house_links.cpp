#include "house/house_links.h"

#include "engine/core/engine.h"

namespace {
engine::Ref<engine::Behaviour> g_returnButton, g_mainPanel, g_levelDone;
}  // namespace

ENGINE_STATIC_RESET(HouseLinks, {
  g_returnButton.Reset();
  g_mainPanel.Reset();
  g_levelDone.Reset();
});

void HouseLinks::SetReturnButton(engine::Behaviour* piece) { g_returnButton = piece; }
void HouseLinks::SetMainPanel(engine::Behaviour* piece) { g_mainPanel = piece; }
void HouseLinks::SetLevelDoneScreen(engine::Behaviour* piece) { g_levelDone = piece; }

IReturnButton* HouseLinks::ReturnButton() {
  return dynamic_cast<IReturnButton*>(g_returnButton.get());
}
IMainPanel* HouseLinks::MainPanel() { return dynamic_cast<IMainPanel*>(g_mainPanel.get()); }
ILevelDoneScreen* HouseLinks::LevelDoneScreen() {
  return dynamic_cast<ILevelDoneScreen*>(g_levelDone.get());
}
