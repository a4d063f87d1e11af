// Graphic: what a UI object shows (colour, raycast target, enabled), and its kinds: Image (a
// sprite, simple, sliced, tiled or filled), RawImage (a texture) and Text. Headless keeps the
// data; the desktop face draws it.
//
// Content that changes a graphic's size in a layout (text, font, sprite, ...) is set through
// setters, which mark the layout dirty and run the graphic's dirty-layout callbacks. Colour and
// drawing options are plain fields.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/raster/image.h"
#include "engine/render/sprite.h"
#include "engine/ui/layout_element.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Fades the drawing without touching color (a toggle's checkmark uses it).
  float rendererAlpha = 1;

  ~Graphic() override;
  // Subclasses that override these call them too.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;    // the root canvas it is drawn in, or null
  Color DrawnColor() const;  // color with its alpha times rendererAlpha and the canvas groups'

  // The layout-dirty notification: fn runs (guarded) each time this graphic marks its layout
  // dirty. Returns an id for Unregister.
  int RegisterDirtyLayoutCallback(std::function<void()> fn);
  void UnregisterDirtyLayoutCallback(int id);
  void SetLayoutDirty();
  // Its rectangle changed size; outside a layout pass that dirties the layout.
  virtual void OnRectDimensionsChanged();

 private:
  std::vector<std::pair<int, std::function<void()>>> dirtyCallbacks_;
  int nextCallbackId_ = 1;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
ENGINE_ENUM(ImageType, Simple, Sliced, Tiled, Filled);
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
ENGINE_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360);

class Image : public Graphic, public ILayoutElement {
 public:
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top
  bool fillClockwise = true;

  const SpriteRef& sprite() const { return sprite_; }
  void SetSprite(SpriteRef s);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);  // kept in [0, 1]
  // The rectangle takes the sprite's own size (its preferred size) with its anchors together
  // at anchorMin, as the phone engines do; nothing without a sprite.
  void SetNativeSize();

  // Where the sprite is drawn, in the rectangle's own space: the whole rectangle, or with
  // preserveAspect the sprite's shape fitted inside it, placed by the pivot.
  Rect DrawnRect() const;

  // Sizes in canvas units: the sprite's world size times the canvas's reference pixels per
  // unit (100 by default), so a 1.28-unit sprite asks for 128.
  float minWidth() const override;
  float preferredWidth() const override;
  float minHeight() const override;
  float preferredHeight() const override;

  static void DescribeFields(TypeBuilder<Image>& b);

 private:
  float UnitsToCanvas() const;
  SpriteRef sprite_;
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<const raster::Image> texture;
  Rect uvRect{0, 0, 1, 1};
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
ENGINE_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic);
enum class HorizontalWrapMode { Wrap, Overflow };
ENGINE_ENUM(HorizontalWrapMode, Wrap, Overflow);
enum class VerticalWrapMode { Truncate, Overflow };
ENGINE_ENUM(VerticalWrapMode, Truncate, Overflow);

class Text;
// The extent of a text at a font size, wrapped at wrapWidth (<= 0: only at line breaks).
using TextMeasurer = std::function<vec2(const Text& text, int fontSize, float wrapWidth)>;

class Text : public Graphic, public ILayoutElement {
 public:
  TextAnchor alignment = TextAnchor::UpperLeft;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;  // drawn at the largest size in [min, max] that fits
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  Text();

  const std::string& text() const { return text_; }
  void SetText(const std::string& s);
  const std::string& font() const { return font_; }  // a font name; "" is the default font
  void SetFont(const std::string& f);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool supportRichText() const { return supportRichText_; }  // <b>, <i>, <color=...>, <size=...>
  void SetSupportRichText(bool on);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);

  vec2 Measure(int size, float wrapWidth) const;
  int BestFitFontSize() const;    // the size it is drawn at
  std::string PlainText() const;  // without rich-text tags when those are on

  // Preferred width: one line per line break; preferred height: wrapped at the rectangle's
  // width when horizontalOverflow is Wrap. Both at fontSize (best fit does not count).
  float preferredWidth() const override;
  float preferredHeight() const override;

  // The desktop face measures with the real font; an empty measurer restores the estimate.
  static void SetMeasurer(TextMeasurer m);
  // The headless estimate: half an em per narrow character, one em per wide one (CJK,
  // emoji), lines 1.15 em apart times lineSpacing, greedy word wrap.
  static vec2 EstimateSize(const std::string& plain, int fontSize, float lineSpacing,
                           float wrapWidth);
  static std::string StripRichText(const std::string& s);

  static void DescribeFields(TypeBuilder<Text>& b);

 private:
  std::string text_;
  std::string font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1;
  bool supportRichText_ = true;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
};

}  // namespace engine
