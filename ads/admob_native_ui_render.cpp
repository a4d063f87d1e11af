// Rendering of the native ad into the game's UI widgets: texts with their fall-backs and cuts,
// pictures scaled down to their limits, every widget registered with the add-on. One step per
// frame end, so a render never costs one frame much.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/admob_native_ui.h"
#include "ads/ads_manager.h"
#include "ads/ads_text.h"
#include "ads/placement_links.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/texture.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace admob = engine::sdk::admob;
using ads_text::Upper;

namespace {
// The first n characters (code points) of a UTF-8 text, and whether it had more.
std::string FirstChars(const std::string& s, int n, bool* cut) {
  // Counts only bytes that begin a character, so a letter of several bytes is never split. With n
  // = 3, "abcd" stops at the fourth start and returns "abc" with cut set, while "abc" runs to the
  // end and comes back whole. An n of 0 cuts any non-empty text to nothing; a negative n never
  // matches and keeps all of it.
  int count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (count == n) {
      *cut = true;
      return s.substr(0, i);
    }
    ++count;
  }
  *cut = false;
  return s;
}

// Lets the registration steps pass a widget straight on; a null component gives a null object
// instead of a crash.
engine::GameObject* ObjectOf(const engine::Component* c) { return c ? c->gameObject() : nullptr; }
}  // namespace

// Gives the size a picture is to be drawn at, or nothing when it has no area, which ShowAd treats
// like a missing picture. A limit of zero or less on either axis means no limit, and a picture
// already inside both keeps its size. Otherwise the height is the limit's and the width comes from
// the ratio: 400x800 under 256x256 has ratio 0.5 and becomes 128x256.
std::optional<glm::ivec2> AdmobNativeUI::FitSize(int w, int h, glm::ivec2 limit) {
  if (w <= 0 || h <= 0) return std::nullopt;
  if (limit.x <= 0 || limit.y <= 0 || (w <= limit.x && h <= limit.y)) return glm::ivec2(w, h);
  const double ratio = static_cast<double>(w) / h;
  const double width = std::floor(ratio * limit.x);
  // A very wide picture keeps a bounded texture; a very tall one at least a pixel.
  const int capped = static_cast<int>(std::clamp(width, 1.0, double(kOverLimit) * limit.x));
  return glm::ivec2(capped, limit.y);
}

// Works in place: the texture handed in is the one changed and returned, so ShowAd can ignore the
// result. Whatever needs the old width or height must be read before the call. A null texture or
// an empty size returns it untouched.
std::shared_ptr<engine::Texture2D> AdmobNativeUI::Resize(std::shared_ptr<engine::Texture2D> texture,
                                                         int newWidth, int newHeight) {
  if (!texture || newWidth <= 0 || newHeight <= 0) return texture;
  auto target = engine::RenderTexture::GetTemporary(newWidth, newHeight, 0,
                                                    engine::RenderTextureFormat::ARGB32,
                                                    engine::RenderTextureReadWrite::Default);
  auto previous = engine::RenderTexture::active;
  // The picture has to be copied out before Reinitialize gives the texture its new size;
  // ReadPixels then brings the scaled copy back from the active render target.
  engine::Graphics::Blit(*texture, target);
  texture->Reinitialize(newWidth, newHeight, texture->format(), false);
  texture->filterMode = engine::FilterMode::Bilinear;
  engine::RenderTexture::active = target;
  texture->ReadPixels(engine::Rect{0, 0, float(newWidth), float(newHeight)}, 0, 0);
  texture->Apply();
  // The target that was active before is put back ahead of the release, so later drawing does not
  // go to a released temporary.
  engine::RenderTexture::active = previous;
  engine::RenderTexture::ReleaseTemporary(target);
  return texture;
}

// Covers the whole texture with the pivot in its middle. The rectangle uses the current size, so
// any Resize must come first, and the texture must not be null.
engine::SpriteRef AdmobNativeUI::SpriteOf(const std::shared_ptr<engine::Texture2D>& texture) const {
  return engine::Sprite::Create(
      *texture, engine::Rect{0, 0, float(texture->width()), float(texture->height())},
      {0.5f, 0.5f});
}

// Fills and registers the widgets over fourteen frame ends, reporting ShowRequest at the start and
// Show only after the last step. Each widget is optional and a missing one skips its work, though
// its frame is still waited for. The first two checks call DestroyAd, while a placement that
// allows no ads only returns and leaves the ad alone.
engine::Routine AdmobNativeUI::ShowAd() {
  // 0. Checks, and the icon.
  if (gameObject()->destroyRequested()) {
    LogWarning("ShowAd BUT gameObject NULL or DESTROYED");
    DestroyAd();
    co_return;
  }
  GameConfig* config = AdsManager::GameConfig();
  if (!config || !config->adUseNative) {
    LogWarning("ShowAd BUT adUseNative False");
    DestroyAd();
    co_return;
  }
  if (!placement::AdsAllowed()) {
    LogWarning("ShowAd BUT " + placement::AdsAllowedText() + " --> RETURN");
    co_return;
  }
  SetStatus(AdEvent::ShowRequest);
  // Without an ad the statuses run ShowRequest, Show, ShowFailed, and no widget has been touched
  // yet.
  if (!nativeAd) {
    SetStatus(AdEvent::Show);
    SetStatus(AdEvent::ShowFailed);
    co_return;
  }
  // The ad may be replaced while this runs; the render keeps to the one it started with.
  const std::shared_ptr<admob::NativeAd> ad = nativeAd;
  const std::string id = adUnitId();
  Log("ShowAd Start render native ad");
  AttachPaid();
  if (containter) containter->SetActive(true);
  if (adIcon) {
    auto icon = ad->GetIconTexture();
    std::optional<glm::ivec2> size;
    // The size stays empty both for a missing icon and for one with no width or height, so one
    // test below picks the fall-back sprite.
    if (icon) size = FitSize(icon->width(), icon->height(), iconMaxSize);
    if (size) {
      icon->name = "iconTexture_" + id;
      if (*size != glm::ivec2(icon->width(), icon->height())) Resize(icon, size->x, size->y);
      adIcon->SetSprite(SpriteOf(icon));
      adIcon->preserveAspect = true;
    } else {
      // Step 6 compares the icon's sprite with this one to learn that the ad brought no icon.
      adIcon->SetSprite(adIconSprite);
    }
    if (adIconAspectRatioFitter) adIconAspectRatioFitter->aspectRatio = 1;
  }
  co_await engine::EndOfFrame{};

  // 1. Headline.
  if (adHeadLine) {
    // The ad's own headline is cut to fit; the fall-back is shown whole.
    const std::string text = ad->GetHeadlineText();
    bool cut = false;
    // The limit counts the ad's own characters before upper-casing, and the dots come on top: with
    // a limit of 25, a headline of 30 characters shows 25 and "...".
    const std::string kept = FirstChars(text, adHeadLineMaxLenght, &cut);
    adHeadLine->SetText(text.empty() ? Upper("Thank for playing out game")
                        : cut        ? Upper(kept) + "..."
                                     : Upper(text));
  }
  co_await engine::EndOfFrame{};

  // 2. Body.
  if (adBody) {
    const std::string text = ad->GetBodyText();
    bool cut = false;
    const std::string kept = FirstChars(text, adBodyMaxLenght, &cut);
    adBody->SetText(text.empty() ? "We apologize for any inconvenience the advertisement may cause!"
                    : cut        ? kept + "..."
                                 : text);
  }
  co_await engine::EndOfFrame{};

  // 3. Advertiser.
  if (advertiser) {
    const std::string text = ad->GetAdvertiserText();
    advertiser->SetText(text.empty() ? "Google AdMob" : text);
  }
  co_await engine::EndOfFrame{};

  // 4. Call to action.
  if (callToActionText) callToActionText->SetText(Upper(ad->GetCallToActionText()));
  co_await engine::EndOfFrame{};

  // 5. AdChoices.
  if (adChoice) {
    if (auto logo = ad->GetAdChoicesLogoTexture();
        logo && logo->width() > 0 && logo->height() > 0) {
      logo->name = "adChoiceTexture_" + id;
      adChoice->SetSprite(SpriteOf(logo));
      adChoice->preserveAspect = true;
      // An earlier render without a logo may have hidden the widget, so it is turned on again.
      adChoice->gameObject()->SetActive(true);
    } else {
      adChoice->gameObject()->SetActive(false);
      Log("AdChoice icon is null");
    }
  }
  co_await engine::EndOfFrame{};

  // 6. Main image.
  if (adImage) {
    const auto textures = ad->GetImageTextures();
    std::shared_ptr<engine::Texture2D> first;
    if (textures.empty()) {
      LogWarning("AdImageTextures is null");
    } else {
      // Names are given before any scaling, so they carry the size the picture arrived with.
      // Entries in the list can be null.
      for (const auto& t : textures)
        if (t)
          t->name = "adImageTexture_" + std::to_string(t->width()) + "x" +
                    std::to_string(t->height()) + "_" + id;
      first = textures.front();
    }
    std::optional<glm::ivec2> size;
    if (first) size = FitSize(first->width(), first->height(), adImageMaxSize);
    if (size) {
      // Read before Resize changes this same texture, so the fitter gets the proportions the
      // picture came with: 1200x600 gives 2 whatever size it is scaled to.
      const float ratio = float(first->width()) / float(first->height());
      Log(first->name + " " + std::to_string(first->width()) + "x" +
          std::to_string(first->height()) + "px ratio " + ads_text::Number(ratio) + " total " +
          std::to_string(textures.size()));
      if (*size != glm::ivec2(first->width(), first->height())) Resize(first, size->x, size->y);
      if (adImageAspectRatioFitter) adImageAspectRatioFitter->aspectRatio = ratio;
      engine::SpriteRef sprite = SpriteOf(first);
      adImage->SetSprite(sprite);
      // An icon still showing the fall-back takes the main picture instead, and its fitter leaves
      // the square ratio of step 0 for the picture's. An icon supplied by the ad is left alone.
      if (adIcon && adIcon->sprite() == adIconSprite) {
        if (adIconAspectRatioFitter) adIconAspectRatioFitter->aspectRatio = ratio;
        adIcon->SetSprite(sprite);
      }
    } else if (adImageSprite) {
      if (adIconAspectRatioFitter && adImageSprite->size.y > 0)
        adIconAspectRatioFitter->aspectRatio = adImageSprite->size.x / adImageSprite->size.y;
      adImage->SetSprite(adImageSprite);
    }
  }
  co_await engine::EndOfFrame{};

  // 7-12. The widgets become the ad's parts; a refusal is only noted.
  auto note = [this](bool ok, const char* warning) {
    if (!ok) LogWarning(warning);
  };
  if (adIcon)
    note(ad->RegisterIconImageGameObject(ObjectOf(adIcon.get())), "Failed to register Icon");
  co_await engine::EndOfFrame{};
  if (adHeadLine)
    note(ad->RegisterHeadlineTextGameObject(ObjectOf(adHeadLine.get())),
         "Failed to register Headline");
  co_await engine::EndOfFrame{};
  if (adBody)
    note(ad->RegisterBodyTextGameObject(ObjectOf(adBody.get())), "Failed to register Body");
  co_await engine::EndOfFrame{};
  if (callToAction)
    note(ad->RegisterCallToActionGameObject(callToAction.get()), "Failed to register CallToAction");
  co_await engine::EndOfFrame{};
  if (adChoice)
    note(ad->RegisterAdChoicesLogoGameObject(ObjectOf(adChoice.get())),
         "Failed to register AdChoice");
  co_await engine::EndOfFrame{};
  if (advertiser)
    note(ad->RegisterAdvertiserTextGameObject(ObjectOf(advertiser.get())),
         "Failed to register Advertiser");
  co_await engine::EndOfFrame{};

  // 13. The image's touch area.
  const int height = config->adUseNativeBannerHeight();
  // Only the y size changes: a height of 250 turns (300, 100, 1) into (300, 250, 1). A height of 0
  // leaves the collider as laid out.
  auto sizeCollider = [this, height] {
    if (!adImageCollider || height == 0) return;
    engine::vec3 s = adImageCollider->size;
    adImageCollider->size = engine::vec3(s.x, float(height), s.z);
  };
  // The collider is sized before the registration in both branches. Its own object stands in as
  // the ad's image only when there is no image widget.
  if (adImage) {
    sizeCollider();
    note(ad->RegisterImageGameObjects({ObjectOf(adImage.get())}), "Failed to register adImage");
  } else if (adImageCollider) {
    sizeCollider();
    note(ad->RegisterImageGameObjects({ObjectOf(adImageCollider.get())}),
         "Failed to register adImageCollider");
  }
  co_await engine::EndOfFrame{};

  // 14. Store, rating and price.
  if (installGroup) {
    // Only a store name turns the group on; the rating and price are written either way.
    const std::string storeText = ad->GetStore();
    if (!storeText.empty()) {
      installGroup->SetActive(true);
      if (store) {
        store->SetText(storeText);
        note(ad->RegisterStoreGameObject(ObjectOf(store.get())), "Failed to register store");
      }
    }
    // No rating shows no stars; a rating outside 0-5 is held to it.
    const double rating = ad->GetStarRating();
    // NaN is tested apart because clamp would hand it back unchanged.
    const double stars = std::isnan(rating) ? 0.0 : std::clamp(rating, 0.0, 5.0);
    // One star is a fifth of the fill, so 4.5 stars fill 0.9 of the bar.
    if (starRatingFill) starRatingFill->SetFillAmount(float(stars * 0.2));
    if (price) {
      const std::string priceText = ad->GetPrice();
      price->SetText(priceText.empty() ? "FREE" : priceText);
      note(ad->RegisterPriceGameObject(ObjectOf(price.get())), "Failed to register price");
    }
  }
  SetStatus(AdEvent::Show);
}
