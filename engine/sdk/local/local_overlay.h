// Overlay: what the local mode draws over the game. One engine-owned canvas in the persistent
// scene ("SdkOverlay", sorting order kOverlaySortingOrder, one canvas unit = one
// density-independent unit of the ad network) holds the visible banner views and, one at a
// time, a full-screen test ad or dialog (a Modal).
//
// While a modal shows it captures the pointer (InputCapture): neither colliders nor the game's
// UI nor the game's Input reads see anything. The modal's own buttons are worked here, from
// the raw pointer: a press and a release on the same active button is its click.
//
//   Show(modal)          main thread: shows it now, or after the ones before it
//   Current()/Queued()   what shows now (its Kind()) and how many wait
//   ButtonCentre(name)   where a button of the shown modal is on the screen (tests tap it)
//   Ensure()             the overlay exists (banners appear through it)
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace engine::sdk::local {

inline constexpr int kOverlaySortingOrder = 32000;
inline constexpr const char* kOverlayName = "SdkOverlay";

class Modal {
 public:
  virtual ~Modal() = default;
  virtual std::string Kind() const = 0;  // "interstitial", "consent", "review", ...
  // Makes its objects under root, a rectangle over the whole screen.
  virtual void Build(RectTransform* root) = 0;
  virtual void Tick(float /*unscaledSeconds*/) {}
  virtual void Click(const std::string& button) = 0;
  virtual void Opened() {}  // after Build, once it is on screen

  void Close() { closed_ = true; }  // taken down at the end of this overlay step
  bool closed() const { return closed_; }

  struct Button {
    std::string name;
    Ref<RectTransform> rect;
    Ref<Image> image;  // darkened while pressed
    Color colour;
  };
  const std::vector<Button>& buttons() const { return buttons_; }

 protected:
  // rect (active in the hierarchy) takes clicks as `name`; later buttons lie on top.
  void AddButton(const std::string& name, RectTransform* rect, Image* image);

 private:
  std::vector<Button> buttons_;
  bool closed_ = false;
};

class Overlay {
 public:
  static void Show(std::unique_ptr<Modal> modal);
  static std::string Current();  // the Kind() of the modal on screen, "" when none
  static int Queued();           // modals waiting behind it
  static std::optional<vec2> ButtonCentre(const std::string& name);  // screen pixels
  static GameObject* Ensure();
  static GameObject* Root();  // null until something was drawn
  static float UnitPixels();  // screen pixels per canvas unit
};

}  // namespace engine::sdk::local
