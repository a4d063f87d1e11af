/*
 * Supplies the measuring side of the UI layout: how large an image or a text would like to be, and
 * when that answer may have changed. A setter that affects size compares, stores and calls
 * SetLayoutDirty, which queues the rectangle with LayoutRebuilder and then runs the registered
 * callbacks. The later rebuild comes back for the min and preferred sizes, which Image derives
 * from its sprite and Text from Measure. Measure goes to the installed measurer if there is one,
 * otherwise to an estimate that counts in ems and is scaled by the font size at the end.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {
// One measurer serves all texts. Being a function-local static, it is built on first use, whatever
// order the static initialisers run in.
TextMeasurer& Measurer() {
  static TextMeasurer m;
  return m;
}

// Decodes one UTF-8 code point at s[i], moving i past it; a bad byte counts as one character.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the number of bytes that follow: 110xxxxx one, 1110xxxx two,
  // 11110xxx three. A stray continuation byte such as 0x80 gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  // A sequence cut off by the end of the string is also taken byte by byte, so nothing is read
  // past the end and i moves on in either case.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return b;
  }
  // The mask leaves the lead byte's payload: 0x1F, 0x0F or 0x07. E4 B8 AD gives 4, then 0x138,
  // then 0x4E2D.
  uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += extra + 1;
  return cp;
}

float Advance(uint32_t cp) {
  // Joiners, variation selectors and combining marks draw onto a neighbour, so "e" followed by
  // U+0301 is as wide as "e" alone, 0.5.
  if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x300 && cp < 0x370)) return 0;
  return cp < 0x1100 ? 0.5f : 1.0f;  // in ems
}

float WidthOf(const std::string& s) {
  float w = 0;
  for (size_t i = 0; i < s.size();) w += Advance(NextCodePoint(s, i));
  return w;
}

// Greedy wrap of one paragraph, in ems; returns the number of lines and the widest.
void WrapParagraph(const std::string& para, float wrap, int* lines, float* widest) {
  // Without a wrap width the paragraph is one line even when it is empty, so blank lines keep
  // their height.
  if (wrap <= 0) {
    *lines += 1;
    *widest = std::max(*widest, WidthOf(para));
    return;
  }
  // Keeps rounding in the summed advances from pushing out a word that fits exactly.
  const float eps = 1e-4f;
  const float space = Advance(' ');
  float line = 0;
  bool empty = true;
  auto newLine = [&] {
    *lines += 1;
    *widest = std::max(*widest, line);
    line = 0;
    empty = true;
  };
  size_t start = 0;
  // The <= gives an empty paragraph one pass with an empty word, and a trailing space one more,
  // which adds its width.
  while (start <= para.size()) {
    size_t end = para.find(' ', start);
    if (end == std::string::npos) end = para.size();
    std::string word = para.substr(start, end - start);
    float w = WidthOf(word);
    // With a wrap of 3, "aa bb cc" reaches 1, then 2.5; "cc" would make 4, so it starts a second
    // line. The space at the break counts for neither line.
    if (!empty && line + space + w > wrap + eps) newLine();
    if (empty && w > wrap + eps) {
      // A word wider than the line breaks between its characters.
      for (size_t i = 0; i < word.size();) {
        float a = Advance(NextCodePoint(word, i));
        // A line takes at least one character, so a wrap narrower than a character gives one per
        // line and no blank lines.
        if (!empty && line + a > wrap + eps) newLine();
        line += a;
        empty = false;
      }
    } else {
      line += (empty ? 0 : space) + w;
      empty = false;
    }
    start = end + 1;
  }
  newLine();
}
}  // namespace

// --- Graphic ---------------------------------------------------------------------------------

Graphic::~Graphic() = default;

void Graphic::Awake() { gameObject()->UseTransform<RectTransform>(); }

void Graphic::OnEnable() {
  ui_detail::SyncNew(rectTransform());
  SetLayoutDirty();
}

// Goes to the rebuilder directly, because SetLayoutDirty returns early for an inactive graphic.
// The dirty-layout callbacks do not run here.
void Graphic::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

RectTransform* Graphic::rectTransform() const {
  return gameObject()->UseTransform<RectTransform>();
}

Canvas* Graphic::canvas() const { return rectTransform()->rootCanvas(); }

Color Graphic::DrawnColor() const {
  Color c = color;
  // Alphas multiply: a colour alpha of 0.8, a rendererAlpha of 0.5 and groups at 0.5 draw at 0.2.
  c.a *= std::clamp(rendererAlpha, 0.0f, 1.0f) * CanvasGroup::EffectiveAlpha(gameObject());
  return c;
}

// Ids count up from 1 and are not reused, so a late unregister cannot remove somebody else's
// callback.
int Graphic::RegisterDirtyLayoutCallback(std::function<void()> fn) {
  dirtyCallbacks_.push_back({nextCallbackId_, std::move(fn)});
  return nextCallbackId_++;
}

void Graphic::UnregisterDirtyLayoutCallback(int id) {
  std::erase_if(dirtyCallbacks_, [id](const auto& p) { return p.first == id; });
}

void Graphic::SetLayoutDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
  // A callback may destroy this graphic. The reference then turns null and the loop stops before
  // touching the object again. Because the list is a copy, a callback added meanwhile waits for
  // the next change.
  Ref<Graphic> self(this);
  auto callbacks = dirtyCallbacks_;  // a callback may unregister itself
  for (auto& [id, fn] : callbacks) {
    if (!self) return;
    GuardedDescribed([this] { return DebugName() + " dirty-layout callback"; }, fn);
  }
}

void Graphic::OnRectDimensionsChanged() {
  // During a rebuild it is the layout itself that resizes the rectangle, and reporting that would
  // run the callbacks for the layout's own work.
  if (!ui_detail::Rebuilding()) SetLayoutDirty();
}

// --- Image -----------------------------------------------------------------------------------

void Image::SetSprite(SpriteRef s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetLayoutDirty();
}

// The fill changes how much is drawn and none of the sizes reported below, so the layout stays as
// it is.
void Image::SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite_ || !rt) return;
  // With the anchors together, sizeDelta is the rectangle's whole size; with stretched anchors it
  // would only be the difference from the parent's span.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(vec2(preferredWidth(), preferredHeight()));
  SetLayoutDirty();
}

Rect Image::DrawnRect() const {
  Rect r = rectTransform()->rect();
  // Returning the whole rectangle for empty sizes also keeps zeros out of the ratios below.
  if (!preserveAspect || !sprite_ || sprite_->size.x <= 0 || sprite_->size.y <= 0) return r;
  if (r.width <= 0 || r.height <= 0) return r;
  float spriteRatio = sprite_->size.x / sprite_->size.y;
  float rectRatio = r.width / r.height;
  vec2 pivot = rectTransform()->pivot();
  // The wider shape fills the width and the rest is shared out by the pivot: a 2:1 sprite in a 100
  // by 100 rectangle is 50 high, and a pivot of 0.5 moves it up by 25.
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

float Image::UnitsToCanvas() const {
  Canvas* c = canvas();
  return c ? c->referencePixelsPerUnit() : 100.0f;
}

float Image::minWidth() const {
  // Sliced and tiled images must keep room for their two opposite borders: 0.1 and 0.1 at 100
  // pixels per unit ask for at least 20.
  if (!sprite_ || (type != ImageType::Sliced && type != ImageType::Tiled)) return 0;
  return (sprite_->border.x + sprite_->border.z) * UnitsToCanvas();
}
// Without a sprite this is 0 and not negative: LayoutProperty skips negative answers, while a 0
// still counts at its priority.
float Image::preferredWidth() const { return sprite_ ? sprite_->size.x * UnitsToCanvas() : 0; }
float Image::minHeight() const {
  if (!sprite_ || (type != ImageType::Sliced && type != ImageType::Tiled)) return 0;
  return (sprite_->border.y + sprite_->border.w) * UnitsToCanvas();
}
float Image::preferredHeight() const { return sprite_ ? sprite_->size.y * UnitsToCanvas() : 0; }

void Image::DescribeFields(TypeBuilder<Image>& b) {
  b.Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("sprite", &Image::sprite_)
      .Field("imageType", &Image::type)  // "type" names the component in a layout
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise);
}
static const bool registered_Image = RegisterComponent<Image>("Image", &Image::DescribeFields);
ENGINE_COMPONENT(RawImage, color, raycastTarget, texture, uvRect);

// --- Text ------------------------------------------------------------------------------------

Text::Text() { color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

void Text::SetText(const std::string& s) {
  // An equal value returns early, so a game that sets the same text every frame causes no rebuild
  // and no callbacks. The setters below work the same way.
  if (s == text_) return;
  text_ = s;
  SetLayoutDirty();
}
void Text::SetFont(const std::string& f) {
  if (f == font_) return;
  font_ = f;
  SetLayoutDirty();
}
void Text::SetFontSize(int s) {
  if (s == fontSize_) return;
  fontSize_ = s;
  SetLayoutDirty();
}
void Text::SetFontStyle(FontStyle s) {
  if (s == fontStyle_) return;
  fontStyle_ = s;
  SetLayoutDirty();
}
void Text::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  SetLayoutDirty();
}
void Text::SetSupportRichText(bool on) {
  if (on == supportRichText_) return;
  supportRichText_ = on;
  SetLayoutDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (m == horizontalOverflow_) return;
  horizontalOverflow_ = m;
  SetLayoutDirty();
}

// Marks no text dirty, so rectangles already laid out keep their sizes until something else causes
// a rebuild.
void Text::SetMeasurer(TextMeasurer m) { Measurer() = std::move(m); }

std::string Text::PlainText() const { return supportRichText_ ? StripRichText(text_) : text_; }

vec2 Text::Measure(int size, float wrapWidth) const {
  if (Measurer()) return Measurer()(*this, size, wrapWidth);
  return EstimateSize(PlainText(), size, lineSpacing_, wrapWidth);
}

vec2 Text::EstimateSize(const std::string& plain, int fontSize, float lineSpacing,
                        float wrapWidth) {
  // An empty text has no height at all, whereas a blank line inside a text counts as a full line.
  if (plain.empty() || fontSize <= 0) return vec2(0);
  float em = float(fontSize);
  float wrap = wrapWidth > 0 ? wrapWidth / em : 0;
  int lines = 0;
  float widest = 0;
  size_t start = 0;
  while (true) {
    // Each line break starts another paragraph, so "a\n" measures two lines.
    size_t nl = plain.find('\n', start);
    WrapParagraph(plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                  wrap, &lines, &widest);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  float lineHeight = 1.15f * em;
  // Spacing applies to the lines after the first: three lines at size 20 with spacing 1.5 are 23 *
  // (1 + 2 * 1.5) = 92 high.
  return vec2(widest * em, lineHeight * (1 + (lines - 1) * lineSpacing));
}

std::string Text::StripRichText(const std::string& s) {
  static const char* kTags[] = {"b>", "/b>", "i>", "/i>", "color=", "/color>", "size=", "/size>"};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // A '<' is dropped only when a '>' follows somewhere and a known tag begins right after it.
    // "<b>Hi</b>" becomes "Hi", while "a < b" stays whole.
    size_t close = s[i] == '<' ? s.find('>', i) : std::string::npos;
    bool tag = false;
    if (close != std::string::npos)
      for (const char* t : kTags)
        if (s.compare(i + 1, std::char_traits<char>::length(t), t) == 0) tag = true;
    if (tag) {
      i = close + 1;
    } else {
      out += s[i++];
    }
  }
  return out;
}

int Text::BestFitFontSize() const {
  if (!resizeTextForBestFit) return fontSize_;
  Rect r = rectTransform()->rect();
  bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  const float eps = 1e-3f;
  // Walking down from the maximum makes the first fit the largest. The minimum is returned without
  // a test, even if the text overflows at that size.
  for (int s = resizeTextMaxSize; s > resizeTextMinSize; --s) {
    vec2 m = Measure(s, wrap ? r.width : 0);
    if (m.x <= r.width + eps && m.y <= r.height + eps) return s;
  }
  return resizeTextMinSize;
}

float Text::preferredWidth() const { return Measure(fontSize_, 0).x; }

float Text::preferredHeight() const {
  // Reads the width as it stands, which is why a rebuild finishes the horizontal axis before it
  // asks for heights.
  float wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap ? rectTransform()->rect().width : 0;
  return Measure(fontSize_, wrap).y;
}

void Text::DescribeFields(TypeBuilder<Text>& b) {
  b.Field("color", &Text::color)
      .Field("raycastTarget", &Text::raycastTarget)
      .Field("text", &Text::text_)
      .Field("font", &Text::font_)
      .Field("fontSize", &Text::fontSize_)
      .Field("fontStyle", &Text::fontStyle_)
      .Field("lineSpacing", &Text::lineSpacing_)
      .Field("supportRichText", &Text::supportRichText_)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow_)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}
// Initialising this constant registers the type, so nothing has to call it.
static const bool registered_Text = RegisterComponent<Text>("Text", &Text::DescribeFields);

}  // namespace engine
