/*
 * Keeps one reference per registered piece and casts it to its interface on each request. A piece
 * that is unset, destroyed or of the wrong type therefore comes back as null, and callers test for
 * that before each use. Nothing here owns a piece.
 */
#include "house/house_links.h"

#include <utility>

#include "engine/core/engine.h"

namespace {
engine::Ref<engine::Behaviour> g_returnButton, g_mainPanel, g_levelDone, g_dialogs;
HouseLinks::SkinBuilder g_skinBuilder;
}  // namespace

// Static state outlives a scene, so it is cleared here along with the skin builder.
ENGINE_STATIC_RESET(HouseLinks, {
  g_returnButton.Reset();
  g_mainPanel.Reset();
  g_levelDone.Reset();
  g_dialogs.Reset();
  g_skinBuilder = nullptr;
});

void HouseLinks::SetReturnButton(engine::Behaviour* piece) { g_returnButton = piece; }
void HouseLinks::SetMainPanel(engine::Behaviour* piece) { g_mainPanel = piece; }
void HouseLinks::SetLevelDoneScreen(engine::Behaviour* piece) { g_levelDone = piece; }
void HouseLinks::SetDialogs(engine::Behaviour* piece) { g_dialogs = piece; }

IReturnButton* HouseLinks::ReturnButton() {
  return dynamic_cast<IReturnButton*>(g_returnButton.get());
}
IMainPanel* HouseLinks::MainPanel() { return dynamic_cast<IMainPanel*>(g_mainPanel.get()); }
engine::GameObject* HouseLinks::MainPanelObject() {
  // Goes through MainPanel() first, so a registered piece that is not an IMainPanel also gives
  // null.
  return MainPanel() ? g_mainPanel->gameObject() : nullptr;
}
ILevelDoneScreen* HouseLinks::LevelDoneScreen() {
  return dynamic_cast<ILevelDoneScreen*>(g_levelDone.get());
}
IDialogs* HouseLinks::Dialogs() { return dynamic_cast<IDialogs*>(g_dialogs.get()); }
IGiftBox* HouseLinks::GiftBox(engine::Behaviour* piece) { return dynamic_cast<IGiftBox*>(piece); }

void HouseLinks::SetSkinBuilder(SkinBuilder build) { g_skinBuilder = std::move(build); }
void HouseLinks::BuildSkin(engine::SkeletonAnimation* anim) {
  if (anim && g_skinBuilder) g_skinBuilder(anim);
}
