/*
 * Draws a consent or privacy-options form and a star-rating dialog as cards over the dimmed game,
 * and returns the answer through a callback. Each dialog is a Modal given to Overlay::Show, which
 * calls Build to make its objects and register its buttons, then Click with the name of a tapped
 * one. An answering click closes the modal and posts the callback through SdkThreads::After, while
 * a tap on a star only changes the choice held in the modal.
 */
#include "engine/sdk/local/local_dialogs.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/sdk/local/local_overlay.h"
#include "engine/sdk/local/local_ui.h"
#include "engine/sdk/sdk_threads.h"
#include "engine/ui/canvas_group.h"

namespace engine::sdk::local {
namespace {
using ui::Rgb;

// A card over the dimmed game, with its title, text and a caption saying what it stands for.
RectTransform* Card(RectTransform* root, float height, const std::string& emoji,
                    const std::string& title, const std::string& body, const std::string& caption) {
  ui::Box(root, Rgb(0x000000, 0.5f), 0, true);
  // Leaves 16 units on either side, up to a width of 360: a 320-unit root gives a card of 288, an
  // 800-unit one 360. The floor of 200 keeps the card at 168 or wider, even under a root without
  // width.
  float width = std::min(std::max(root->rect().width, 200.0f) - 32, 360.0f);
  RectTransform* card = ui::Place(root, "Card", {0.5f, 0.5f}, vec2(0), {width, height});
  ui::Box(card, Color::white(), 22);
  ui::Emoji(ui::Place(card, "Emoji", {0.5f, 1}, {0, -18}, {64, 64}), emoji);
  ui::Label(ui::Place(card, "Title", {0.5f, 1}, {0, -90}, {width - 40, 30}), title, 20,
            Rgb(0x263238), TextAnchor::MiddleCenter, FontStyle::Bold);
  // The body gets what the fixed rows leave over. In a card of 350 it is 120 high and ends 104
  // above the bottom edge, clear of the caption's top at 94 and the buttons' at 64. Callers choose
  // a height well over 230 for this reason.
  ui::Label(ui::Place(card, "Body", {0.5f, 1}, {0, -126}, {width - 44, height - 230}), body, 14,
            Rgb(0x455A64), TextAnchor::UpperCenter);
  ui::Label(ui::Place(card, "Caption", {0.5f, 0}, {0, 76}, {width - 40, 18}), caption, 11,
            Rgb(0x90A4AE));
  return card;
}

Image* CardButton(RectTransform* card, const std::string& name, const std::string& text, float x,
                  float width, uint32_t fill, uint32_t ink) {
  RectTransform* b = ui::Place(card, name, {0.5f, 0}, {x, 18}, {width, 46});
  Image* im = ui::Box(b, Rgb(fill), 23, true);
  ui::Label(ui::Stretch(b, "Label"), text, 17, Rgb(ink), TextAnchor::MiddleCenter, FontStyle::Bold);
  return im;
}

class ConsentModal : public Modal {
 public:
  ConsentModal(bool privacyOptions, std::function<void(ConsentChoice)> done)
      : privacy_(privacyOptions), done_(std::move(done)) {}
  std::string Kind() const override { return privacy_ ? "privacyOptions" : "consent"; }

  void Build(RectTransform* root) override {
    std::string app = Application::productName();
    RectTransform* card = Card(
        root, 350, "🍪", privacy_ ? "Privacy options" : "Your privacy matters",
        app +
            " and its ad partners would like to use data from this device to show ads "
            "that fit you and to measure them. You can change your answer later in "
            "the game's settings.",
        privacy_ ? "Privacy options  ·  local test dialog" : "Consent form  ·  local test dialog");
    float w = card->sizeDelta().x;
    // 52 is 20 units at each outer edge and 12 between the buttons: a 360-unit card gives two of
    // 154, centred 83 to either side of the middle.
    float bw = (w - 52) / 2;
    Image* decline = CardButton(card, "Decline", "Decline", -(bw / 2 + 6), bw, 0xECEFF1, 0x37474F);
    Image* agree = CardButton(card, "Agree", "Agree", bw / 2 + 6, bw, 0x43A047, 0xFFFFFF);
    AddButton("decline", decline->rectTransform(), decline);
    AddButton("agree", agree->rectTransform(), agree);
  }

  void Click(const std::string& button) override {
    // Close only sets a flag; the overlay destroys the modal later in its step, so members can
    // still be read here.
    Close();
    ConsentChoice c = button == "agree" ? ConsentChoice::Agree : ConsentChoice::Decline;
    // The callback is copied into the task because the modal may be gone by the time it runs.
    SdkThreads::After(0, [done = done_, c] { done(c); });
  }

 private:
  bool privacy_;
  std::function<void(ConsentChoice)> done_;
};

class ReviewModal : public Modal {
 public:
  explicit ReviewModal(std::function<void(int)> done) : done_(std::move(done)) {}
  std::string Kind() const override { return "review"; }

  void Build(RectTransform* root) override {
    RectTransform* card =
        Card(root, 360, "⭐", "Enjoying " + Application::productName() + "?",
             "Tap a star to rate it on the store.", "Store review  ·  local test dialog");
    float w = card->sizeDelta().x;
    for (int i = 0; i < 5; ++i) {
      RectTransform* s = ui::Place(card, "Star" + std::to_string(i + 1), {0.5f, 0.5f},
                                   {(i - 2) * 48.0f, -6}, {44, 44});
      // The button's image is this invisible box, not the star picture. The overlay resets a
      // pressed image to its registered colour on release, which would otherwise undo the alpha
      // that ShowStars gives the picture.
      Image* hit = ui::Box(s, Color::clear(), 0, true);
      stars_[i] = ui::Emoji(ui::Stretch(s, "Emoji", vec4(3)), "⭐");
      AddButton("star" + std::to_string(i + 1), s, hit);
    }
    float bw = (w - 52) / 2;
    Image* later = CardButton(card, "NotNow", "Not now", -(bw / 2 + 6), bw, 0xECEFF1, 0x37474F);
    Image* submit = CardButton(card, "Submit", "Submit", bw / 2 + 6, bw, 0x1E88E5, 0xFFFFFF);
    AddButton("notNow", later->rectTransform(), later);
    AddButton("submit", submit->rectTransform(), submit);
    // Set before ShowStars runs, since that skips a null group and submit would start undimmed.
    submit_ = submit->gameObject()->AddComponent<CanvasGroup>();
    ShowStars();
  }

  void Click(const std::string& button) override {
    if (button.rfind("star", 0) == 0) {
      // "star" has four letters, so "star4" leaves "4". The dialog stays open and a later tap
      // replaces the choice.
      chosen_ = std::clamp(std::stoi(button.substr(4)), 1, 5);
      ShowStars();
      return;
    }
    if (button == "submit" && chosen_ == 0) return;  // nothing to send yet
    Close();
    int stars = button == "submit" ? chosen_ : 0;
    SdkThreads::After(0, [done = done_, stars] { done(stars); });
  }

 private:
  // Shows chosen_ as a row filled from the left: with 3, stars 0 to 2 are opaque and the last two
  // faint. The dimmed submit button still takes clicks; Click is what ignores them while chosen_
  // is 0.
  void ShowStars() {
    for (int i = 0; i < 5; ++i)
      if (Image* s = stars_[i].get()) s->color = Color(1, 1, 1, i < chosen_ ? 1.0f : 0.3f);
    if (CanvasGroup* g = submit_.get()) g->alpha = chosen_ ? 1.0f : 0.45f;
  }
  std::function<void(int)> done_;
  Ref<Image> stars_[5];
  Ref<CanvasGroup> submit_;
  int chosen_ = 0;
};

}  // namespace

void ShowConsentDialog(bool privacyOptions, std::function<void(ConsentChoice)> done) {
  Overlay::Show(std::make_unique<ConsentModal>(privacyOptions, std::move(done)));
}

void ShowReviewDialog(std::function<void(int)> done) {
  Overlay::Show(std::make_unique<ReviewModal>(std::move(done)));
}

}  // namespace engine::sdk::local
