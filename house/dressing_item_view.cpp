/*
 * Fills one cell for an item and turns taps on its buttons into changes of the picked clothes.
 * Setup chooses the visible buttons from the item's locked and picked state, and Awake wires the
 * buttons to their handlers. Picking, buying and watching a video all meet in Picked, which stores
 * the choice and then either posts an event or has the page rebuilt; taking off goes through
 * OnRemove alone. The handlers receive the item captured at the tap, so Picked and OnRemove
 * compare it with data to learn whether the cell still shows it.
 */
#include "house/dressing_item_view.h"

#include "ads/ads_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "foundation/player_data.h"
#include "house/dessing_panel.h"

namespace {
void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
// Reads the object's own switch, which is what Show has just set, whatever the state of its
// parents.
bool Shown(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
}  // namespace

void DressingItemView::Awake() {
  // The template's own wiring is dropped: a cell acts only through these. Each acts on the
  // item the cell showed when it was tapped, even if the page moved on during the press.
  using Action = void (DressingItemView::*)(const std::shared_ptr<DressingData>&);
  const std::pair<engine::Button*, Action> buttons[] = {
      {pickBtn.get(), &DressingItemView::OnPick},
      {watchBtn.get(), &DressingItemView::OnWatch},
      {starBtn.get(), &DressingItemView::OnStar},
      {removeBtn.get(), &DressingItemView::OnRemove}};
  for (auto [b, fn] : buttons) {
    // A template may leave a button out; the cell then works without it.
    if (!b) continue;
    b->onClick = engine::EventList();
    const SoundClickDefine sound =
        fn == &DressingItemView::OnStar ? SoundClickDefine::sx_star : SoundClickDefine::btn_play;
    engine::Ref<engine::Button> ref = b;
    b->onClick.AddListener([this, ref, fn, sound] {
      // The shared pointer is copied at the tap, so the item stays alive and unchanged for the
      // handler even if Setup replaces data during the press.
      std::shared_ptr<DressingData> item = data;
      if (!item) return;
      GameUtil::ButtonDoScale(
          ref.get(), [this, fn, item] { (this->*fn)(item); }, 0.15f, sound);
    });
  }
  if (previewBtn)
    previewBtn->onClick.AddListener([this] {
      // Looked up at the tap, so SetPreview may be called before or after Awake.
      if (preview_) preview_();
    });
}

void DressingItemView::SetPreview(std::function<void()> preview) { preview_ = std::move(preview); }

void DressingItemView::Setup(std::shared_ptr<DressingData> dressingData, bool viewAd) {
  data = std::move(dressingData);
  Show(hasItem.get(), data != nullptr);
  Show(noItem.get(), data == nullptr);
  // An empty cell stops here: its buttons keep their last state, and the handlers' null test on
  // data covers a tap.
  if (!data) return;

  if (icon) {
    icon->SetSprite(data->icon);
    icon->SetNativeSize();
  }
  const bool unlocked = data->Unlocked();
  const bool picked = data->Picked();
  // An unlocked item gets its normal buttons even on a viewAd cell; viewAd matters only while the
  // item is locked, when the video button replaces the star button.
  if (!viewAd || unlocked) {
    Show(watchBtn.get(), false);
    Show(tick.get(), picked);
    // A picked character shows its tick but no take-off button, so a character can be swapped but
    // not removed from here.
    Show(removeBtn.get(), picked && data->dessingType != DessingType::Character);
    Show(pickBtn.get(), unlocked && !picked);
    Show(starBtn.get(), !unlocked);
    if (starAmountTxt) starAmountTxt->SetText(std::to_string(data->starPrice));
    if (!unlocked && starBtn) {
      // The exact price is enough: with a price of 5, 5 stars enable the button and 4 disable it.
      // OnStar uses the same limit.
      const bool affordable = PlayerData::StarAmount() >= data->starPrice;
      starBtn->interactable = affordable;
      if (auto* img = starBtn->GetComponent<engine::Image>())
        img->SetSprite(affordable ? starEnableSp : starDisableSp);
    }
  } else {
    Show(watchBtn.get(), true);
    Show(tick.get(), false);
    Show(removeBtn.get(), false);
    Show(pickBtn.get(), false);
    Show(starBtn.get(), false);
  }

  if (icon) Fade(icon->transform());
  for (engine::Component* c : {static_cast<engine::Component*>(watchBtn.get()),
                               static_cast<engine::Component*>(tick.get()),
                               static_cast<engine::Component*>(removeBtn.get()),
                               static_cast<engine::Component*>(pickBtn.get()),
                               static_cast<engine::Component*>(starBtn.get())})
    if (Shown(c)) Fade(c->transform());
}

void DressingItemView::Fade(engine::Transform* tf) {
  if (!tf) return;
  engine::Tweens::Kill(tf, true);
  // Read before the scale is zeroed, since this is the size the tween grows back to; the old tween
  // is killed first so that it does not go on writing the scale.
  const engine::vec3 to = tf->localScale();
  tf->SetLocalScale(engine::vec3(0));
  engine::DOScale(tf, to, 0.2f);
}

void DressingItemView::Picked(const std::shared_ptr<DressingData>& item) {
  if (DessingPanel* p = DessingPanel::instance.get()) p->PlayAnim(item->dessingType);
  // Stored before the event or the rebuild below, so whoever reacts to them reads the new choice.
  DressingData::SetPicked(*item);
  if (data == item) {
    EventDispatcherExtension::PostEvent(this, EventID::PickedDressingItemView, this);
  } else if (DessingPanel* p = DessingPanel::instance.get()) {
    // The cell shows another item by now (the page moved on): the page is built again.
    if (p->curTab) p->TabClicked(p->curTab->dessingType, p->curPage);
    p->BuildAnim();
  }
}

void DressingItemView::OnPick(const std::shared_ptr<DressingData>& item) {
  if (!item->Unlocked()) return;
  Picked(item);
}

void DressingItemView::OnStar(const std::shared_ptr<DressingData>& item) {
  // Tested again here: a stale cell, or a second tap, never spends what is not there.
  if (item->Unlocked() || PlayerData::StarAmount() < item->starPrice) return;
  // Reached only when the item is locked and affordable, so a refused tap changes neither the lock
  // nor the stars.
  item->SetUnlocked(true);
  PlayerData::SetStarAmount(PlayerData::StarAmount() - item->starPrice);
  Picked(item);
}

void DressingItemView::OnWatch(const std::shared_ptr<DressingData>& item) {
  if (item->Unlocked()) return;
  engine::Ref<DressingItemView> self = this;
  // Shared by every call of the callback: a repeated ShowSuccess finds it true and grants nothing
  // more.
  auto granted = std::make_shared<bool>(false);
  AdsManager::ShowVideoReward(
      [self, item, granted](AdEvent e, AdType) {
        if (e != AdEvent::ShowSuccess || *granted) return;
        *granted = true;
        item->SetUnlocked(true);
        // The video can outlast the cell. The item is then still unlocked and picked, just without
        // the animation, event or page rebuild.
        if (self)
          self->Picked(item);
        else
          DressingData::SetPicked(*item);
      },
      "ReceiveDressingItem", "unlock");
}

void DressingItemView::OnRemove(const std::shared_ptr<DressingData>& item) {
  DressingData::ClearPicked(item->dessingType);
  // Passing false for viewAd changes nothing for an unlocked item, which gets the same buttons
  // either way.
  if (data == item) Setup(data, false);
  if (DessingPanel* p = DessingPanel::instance.get()) p->BuildAnim();
}

ENGINE_COMPONENT(DressingItemView, hasItem, icon, tick, previewBtn, pickBtn, starBtn, starDisableSp,
                 starEnableSp, starAmountTxt, noItem, watchBtn, removeBtn);
