/*
 * Runs the dressing room: it lists a tab's items in pages of cells, previews them on the skeleton
 * and carries the picked look back to the house. Awake wires the buttons, takes over a waiting
 * gift and opens the first page. Tabs and page buttons all lead to TabClicked, which returns the
 * old cells to the object pool and fills new ones. Star changes and picks arrive as events and
 * refresh the cells already shown. Leaving redresses the house, empties the pool's cells and
 * unloads the scene.
 */
#include "house/dessing_panel.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_registry.h"
#include "engine/ui/layout.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "foundation/in_game_data.h"
#include "foundation/object_pool.h"
#include "foundation/player_data.h"
#include "foundation/saturating.h"
#include "house/c_hause_mananger.h"
#include "house/c_player_level_done.h"
#include "house/spine_util.h"
#include "services/firebase_manager.h"

engine::Ref<DessingPanel> DessingPanel::instance;
std::function<void()> DessingPanel::rebuildHouseSkins;
ENGINE_STATIC_RESET(DessingPanel, {
  DessingPanel::instance.Reset();
  DessingPanel::rebuildHouseSkins = nullptr;
});

void DessingPanel::Awake() {
  instance = this;
  backBtnClicked = false;
  for (auto& tab : dessingTabs) {
    if (!tab || !tab->button) continue;
    // The listener copies this pointer, since the loop's reference would not outlive Awake.
    DessingTab* t = tab.get();
    tab->button->onClick.AddListener([this, t] { OnTab(t); });
  }
  // Neither page button checks the range, because TabClicked clamps the page it is given.
  if (leftPageBtn)
    leftPageBtn->onClick.AddListener([this] {
      GameUtil::ButtonDoScale(leftPageBtn.get(), {}, 0.2f);
      if (curTab) TabClicked(curTab->dessingType, curPage - 1);
    });
  if (rightPageBtn)
    rightPageBtn->onClick.AddListener([this] {
      GameUtil::ButtonDoScale(rightPageBtn.get(), {}, 0.2f);
      if (curTab) TabClicked(curTab->dessingType, curPage + 1);
    });
  if (moreStarBtn)
    moreStarBtn->onClick.AddListener([this] {
      GameUtil::ButtonDoScale(
          moreStarBtn.get(), [this] { OnMoreStar(); }, 0.2f);
    });
  if (backBtn)
    backBtn->onClick.AddListener([this] {
      GameUtil::ButtonDoScale(
          backBtn.get(), [this] { BackBtnOnClicked(); }, 0.2f);
    });
  if (skeletonGraphic) {
    skeletonGraphic->Initialize();
    if (engine::AnimationState* s = skeletonGraphic->state())
      completeToken_ = s->Complete.Add([this](engine::TrackEntry* e) { AnimCompleteHandle(e); });
  }
  if (starAmountTxt) starAmountTxt->SetText(std::to_string(PlayerData::StarAmount()));

  DessingTab* opening = nullptr;
  // A gift accepted in ReceiveGiftDialog waits here. It is picked before the first TabClicked and
  // BuildAnim so that the list already ranks it first, and the reference is cleared so that a
  // later visit does not pick it again. Without a gift, or without a tab of its kind, the first
  // tab opens.
  if (auto gift = DataRealTime::dressingDataFromGift) {
    for (auto& tab : dessingTabs)
      if (tab && tab->dessingType == gift->dessingType) {
        opening = tab.get();
        break;
      }
    DressingData::SetPicked(*gift);
    DataRealTime::dressingDataFromGift.reset();
  }
  if (!opening && !dessingTabs.empty()) opening = dessingTabs.front().get();
  for (auto& tab : dessingTabs)
    if (tab) tab->On(tab.get() == opening);
  curTab = opening;
  if (opening) TabClicked(opening->dessingType, 1);
  BuildAnim();
  FirebaseManager::LogEvent("GotoShop");
}

// The listeners added here are removed in OnDisable with the same event and method, so a disabled
// panel gets no events and enabling it again does not register them twice.
void DessingPanel::OnEnable() {
  if (highLightPs) highLightPs->gameObject()->SetActive(false);
  EventDispatcherExtension::RegisterListener(
      this, EventID::ChangeStarAmount,
      EventCallback::Bind(this, &DessingPanel::ChangeStarAmountEvent));
  EventDispatcherExtension::RegisterListener(
      this, EventID::PickedDressingItemView,
      EventCallback::Bind(this, &DessingPanel::PickedDressingItemViewEvent));
  if (moreStarBtn) moreStarBtn->gameObject()->SetActive(true);
}

void DessingPanel::OnDisable() {
  EventDispatcherExtension::RemoveListener(
      this, EventID::ChangeStarAmount,
      EventCallback::Bind(this, &DessingPanel::ChangeStarAmountEvent));
  EventDispatcherExtension::RemoveListener(
      this, EventID::PickedDressingItemView,
      EventCallback::Bind(this, &DessingPanel::PickedDressingItemViewEvent));
}

void DessingPanel::OnDestroy() {
  // The token from Awake identifies this panel's handler; left in place, it would call into a
  // destroyed panel if the skeleton's state lived longer.
  if (skeletonGraphic && skeletonGraphic->valid())
    skeletonGraphic->state()->Complete.Remove(completeToken_);
  // Cells still under the container would go with the scene; the pool keeps them.
  if (ObjectPool* pool = ObjectPool::Instance.get())
    for (auto& v : dressingItemViews)
      if (v) pool->ReleaseObject(v->gameObject());
}

// The sort is stable, so items of equal rank keep their catalogue order: locked A, unlocked B,
// picked C, unlocked D becomes C, B, D, A.
std::vector<std::shared_ptr<DressingData>> DessingPanel::Ordered(DessingType type) {
  auto items = InGameData::instance.GetDressingDatas(type);
  auto rank = [](const std::shared_ptr<DressingData>& d) {
    return d->Picked() ? 0 : d->Unlocked() ? 1 : 2;
  };
  std::stable_sort(items.begin(), items.end(),
                   [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
  return items;
}

// Rebuilds the page from nothing, so picks and unlocks made since the last call change the order.
// It does not set curTab or the tab faces; OnTab and Awake do that.
void DessingPanel::TabClicked(DessingType dressingType, int page) {
  ObjectPool* pool = ObjectPool::Instance.get();
  dressingItemViews.clear();
  // The loop ends only when the container has no children, so it relies on ReleaseObject moving
  // each cell out of it.
  if (container && pool)
    while (container->childCount() > 0) pool->ReleaseObject(container->GetChild(0)->gameObject());

  const auto items = Ordered(dressingType);
  // Rounds up: 17 items give (17 + 7) / 8 = 3 pages. An empty list gives 0 pages, and the inner
  // max then keeps the clamp's upper bound from falling below its lower one.
  pageCount_ = static_cast<int>((items.size() + kCellsPerPage - 1) / kCellsPerPage);
  curPage = std::clamp(page, 1, std::max(1, pageCount_));
  if (pageAmountTxt)
    pageAmountTxt->SetText(std::to_string(curPage) + "/" + std::to_string(pageCount_));
  pickedItemView.Reset();

  for (int k = 0; k < kCellsPerPage; ++k) {
    // Page 3 starts at index 16, so with 17 items its first cell gets the last item and the other
    // seven are set up with a null item.
    const size_t at = static_cast<size_t>((curPage - 1) * kCellsPerPage + k);
    std::shared_ptr<DressingData> item = at < items.size() ? items[at] : nullptr;
    if (!pool || !dressingItemViewPf || !container) break;
    engine::GameObject* cell =
        pool->GetGameObject(dressingItemViewPf.get(), engine::vec3(0), engine::quat(1, 0, 0, 0));
    cell->transform()->SetParent(container.get(), false);
    cell->transform()->SetLocalScale(engine::vec3(0.9f, 0.9f, 1));
    auto* view = cell->GetComponent<DressingItemView>();
    if (!view) continue;
    view->Setup(item, IsVideoCell(k));
    if (item && item->Picked()) pickedItemView = view;
    // The preview holds its own share of the item. It passes the id only in the argument of the
    // item's kind and leaves the picked state alone, so trying something on is not a choice.
    view->SetPreview([this, item] {
      if (!item) return;
      const std::string& id = item->id;
      switch (item->dessingType) {
        case DessingType::Character:
          BuildAnim(id);
          break;
        case DessingType::Hat:
          BuildAnim("", id);
          break;
        case DessingType::Glass:
          BuildAnim("", "", id);
          break;
        case DessingType::Shirt:
          BuildAnim("", "", "", id);
          break;
      }
      if (curTab) PlayAnim(curTab->dessingType);
    });
    dressingItemViews.push_back(view);
  }
  // Lays out the new cells within this call instead of leaving them to a later layout pass.
  if (container) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(container.get());
  EnablePageBtns(curPage, pageCount_);
}

void DessingPanel::EnablePageBtns(int page, int maxPage) {
  if (leftPageBtn) leftPageBtn->interactable = page != 1;
  if (rightPageBtn) rightPageBtn->interactable = page != maxPage;
}

void DessingPanel::BuildAnim(const std::string& charan, const std::string& hatan,
                             const std::string& glassan, const std::string& shirtan) {
  if (skeletonGraphic && skeletonGraphic->skeleton())
    SpineUtil::BuildAnim(skeletonGraphic->skeleton(), charan, hatan, glassan, shirtan);
}

// A pose is not interrupted: endCAnim stays false until AnimCompleteHandle sees it finish.
// Previewing a second item meanwhile changes the clothes but starts no new pose.
void DessingPanel::PlayAnim(DessingType dressingType) {
  if (!endCAnim || !skeletonGraphic || !skeletonGraphic->state()) return;
  endCAnim = false;
  // The mask keeps the index within the four names.
  static const char* const kPoses[] = {"C_Char", "C_Top", "C_mid", "C_Cloth"};
  skeletonGraphic->state()->SetAnimation(0, kPoses[static_cast<int>(dressingType) & 3], false);
}

void DessingPanel::AnimCompleteHandle(engine::TrackEntry* entry) {
  // A looping animation reports completion on every pass, so without this test the idle would
  // restart itself each time round.
  if (!entry || entry->animationName() == "L_Idle") return;
  endCAnim = true;
  skeletonGraphic->state()->SetAnimation(0, "L_Idle", true);
}

// Sets up every visible cell again with the item it already holds; order and page stay as they
// are. The index k serves as the cell's place on the page for IsVideoCell.
void DessingPanel::ChangeStarAmountEvent(engine::Component*, const std::any&) {
  if (starAmountTxt) starAmountTxt->SetText(std::to_string(PlayerData::StarAmount()));
  for (size_t k = 0; k < dressingItemViews.size(); ++k)
    if (auto& v = dressingItemViews[k]) v->Setup(v->data, IsVideoCell(static_cast<int>(k)));
}

void DessingPanel::PickedDressingItemViewEvent(engine::Component*, const std::any& param) {
  // The pointer form of any_cast yields null for a parameter of another type instead of throwing.
  auto* const* view = std::any_cast<DressingItemView*>(&param);
  // The old cell is refreshed before pickedItemView moves on, otherwise it would keep its picked
  // look. Both cells are set up as ordinary ones, even in the fourth or eighth place.
  if (pickedItemView) pickedItemView->Setup(pickedItemView->data, false);
  if (view && *view) {
    (*view)->Setup((*view)->data, false);
    pickedItemView = *view;
  }
  BuildAnim();
  if (highLightPs) {
    highLightPs->gameObject()->SetActive(true);
    highLightPs->Play();
  }
}

// Faces and curTab change before the list is built, and a tab always opens on its first page, even
// when it is pressed again.
void DessingPanel::OnTab(DessingTab* tab) {
  if (!tab) return;
  GameUtil::ButtonDoScale(tab->button.get(), {}, 0.2f);
  for (auto& t : dessingTabs)
    if (t && t.get() != tab) t->On(false);
  curTab = tab;
  tab->On(true);
  TabClicked(tab->dessingType, 1);
}

void DessingPanel::OnMoreStar() {
  // The ad callback can outlive this call and may run for several events, so the flag is shared
  // with it and lets only the first success pay the 10 stars. It does not capture the panel, so
  // the reward does not depend on the room still being open.
  auto granted = std::make_shared<bool>(false);
  AdsManager::ShowVideoReward(
      [granted](AdEvent e, AdType) {
        if (e != AdEvent::ShowSuccess || *granted) return;
        *granted = true;
        PlayerData::SetStarAmount(AddSaturating(PlayerData::StarAmount(), 10));
      },
      "DressingReward", "more_star");
}

void DessingPanel::BackBtnOnClicked() {
  // A second press during the unload would otherwise repeat the whole exit.
  if (backBtnClicked) return;
  backBtnClicked = true;
  if (rebuildHouseSkins)
    rebuildHouseSkins();
  else if (C_HauseMananger* house = C_HauseMananger::mc_this.get())
    house->SetSkin();
  if (C_PlayerLevelDone* screen = C_PlayerLevelDone::mc_thic.get()) screen->SetSkin();
  // The cells go back to the pool before the scene is unloaded, or they would be destroyed with
  // it. Clearing the list then keeps OnDestroy from releasing them a second time.
  if (ObjectPool* pool = ObjectPool::Instance.get()) pool->ReleaseAll();
  dressingItemViews.clear();
  StartRoutine("IEUnload", IEUnload());
}

engine::Routine DessingPanel::IEUnload() {
  engine::AsyncOperation op = engine::SceneManager::UnloadSceneAsync(SCENE_NAME);
  co_await op;
}

ENGINE_COMPONENT(DessingPanel, dessingTabs, container, dressingItemViewPf, starAmountTxt,
                 leftPageBtn, rightPageBtn, pageAmountTxt, skeletonGraphic, moreStarBtn, backBtn,
                 highLightPs);
