/*
 * Compares the watched rectangle with the last one seen on each late update, and lets only a
 * change to a positive width and height set off the rest. The order then matters: the rectangle is
 * stored, orientation and ratio are derived from it, onSizeChanged is raised, and last the canvas
 * match is set and at most one band event raised. The orientation and the screen rectangle are
 * static, so all instances share them.
 */
#include "foundation/screen_utils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/type_registry.h"

using engine::vec2;

ScreenOrientation ScreenUtils::currentOrientation = ScreenOrientation::Portrait;
UIScreenRect ScreenUtils::uiScreenRect;

ENGINE_STATIC_RESET(ScreenUtils, {
  ScreenUtils::currentOrientation = ScreenOrientation::Portrait;
  ScreenUtils::uiScreenRect = {};
});

namespace {
// Shortest text that reads back as the same float ("1", "1.12", "0.96").
std::string Text(float v) {
  // The shortest form of a float fits easily, so the error code needs no check. to_chars writes no
  // terminator, hence the end pointer.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

double DeviceScreenRatioScale::ratioScale() const {
  if (ratio.y == 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(ratio.x) / ratio.y + 1e-17;
}

DeviceScreenRatioScale DeviceScreenRatioScale::Of(int x, int y, float scale) {
  return {std::to_string(x) + ":" + std::to_string(y), {x, y}, scale};
}

void LoadField(const nlohmann::json& j, DeviceScreenRatioScale& out, engine::LoadContext& ctx) {
  DeviceScreenRatioScale r;
  bool named = false, sized = false;
  engine::ReadRecord(j, "DeviceScreenRatioScale", ctx,
                     [&](const std::string& key, const nlohmann::json& v) {
                       if (key == "ratio") {
                         engine::LoadField(v, r.ratio, ctx);
                         sized = true;
                       } else if (key == "scale") {
                         engine::LoadField(v, r.scale, ctx);
                       } else if (key == "name") {
                         engine::LoadField(v, r.name, ctx);
                         named = true;
                       } else {
                         return false;
                       }
                       return true;
                     });
  // A name can be derived but a ratio cannot: left at 0, 0 it would make ratioScale infinite.
  if (!sized) ctx.Fail("ratio must be two integers [x, y]");
  if (!named) r.name = DeviceScreenRatioScale::Of(r.ratio.x, r.ratio.y, 0).name;
  out = r;
}

// Euclid's algorithm: 1920 and 1080 leave 840, 240, 120 and then 0, so the result is 120 and the
// ratio 16:9. If one number is zero the other comes back; two zeros give 0, which a caller must
// check before dividing.
int ScreenUtils::Factor(int a, int b) {
  a = std::abs(a);
  b = std::abs(b);
  while (b != 0) {
    int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

float ScreenUtils::scaleRatio() {
  if (canvasScaler && !deviceScreenRatioScales.empty()) {
    const DeviceScreenRatioScale* pick = &deviceScreenRatioScales.front();
    for (const auto& d : deviceScreenRatioScales)
      if (d.ratioScale() < screenRatio) {
        pick = &d;
        break;
      }
    canvasScaler->matchWidthOrHeight = pick->scale;
  }
  const double r = screenRatio;
  // UpdateUIScreenRect divides the long side by the short one, so a square ends here, and no event
  // is raised for it.
  if (r <= 1) return 1.22f;
  struct Band {
    double upTo;
    float result;
    ValueEventList<float>* event;
  };
  // Limits are inclusive and must rise, because the first match wins. A 1920 x 1080 rectangle
  // gives about 1.778, passes 1.44 and 1.68 and stops at 1.79, so is159 is raised with 1.
  const Band bands[] = {{1.44, 1.12f, &is129},
                        {1.68, 1.02f, &is159},
                        {1.79, 1.f, &is159},
                        {2.01, 0.96f, &is189},
                        {2.07, 0.95f, &is189}};
  for (const Band& b : bands)
    if (r <= b.upTo) {
      b.event->Invoke(b.result);
      return b.result;
    }
  is219.Invoke(0.9f);
  return 0.9f;
}

float ScreenUtils::DeviceDiagonalSizeInInches() {
  const float dpi = engine::Screen::dpi;
  float inches = 0;
  if (dpi > 0) {  // an unknown DPI reads 0 on some devices
    float w = engine::Screen::width / dpi, h = engine::Screen::height / dpi;
    inches = std::sqrt(w * w + h * h);
  }
  engine::Log::Info("Getting device inches: " + Text(inches));
  if (inches > 6.5f) engine::Log::Info("Tablets: " + Text(inches));
  return inches;
}

// Expects uiRect to be current. Orientation and screenRatio come from that rectangle, while
// uiScreenRect.ratio comes from the screen's pixels.
void ScreenUtils::UpdateUIScreenRect() {
  uiScreenRect.size = {uiRect.width, uiRect.height};
  uiScreenRect.position = {uiRect.x, uiRect.y};
  const int sw = engine::Screen::width, sh = engine::Screen::height;
  const int g = Factor(sw, sh);  // 0 only for a 0 x 0 screen
  auto reduced = [g](int a, int b) { return g ? glm::ivec2(a / g, b / g) : glm::ivec2(0); };
  if (uiRect.width > uiRect.height) {
    currentOrientation = ScreenOrientation::Landscape;
    if (uiRect.height > 0) screenRatio = uiRect.width / uiRect.height;
    uiScreenRect.ratio = reduced(sw, sh);
  } else {
    currentOrientation = ScreenOrientation::Portrait;
    if (uiRect.width > 0) screenRatio = uiRect.height / uiRect.width;
    uiScreenRect.ratio = reduced(sh, sw);
  }
  onSizeChanged.Invoke(uiScreenRect.size);
  // The call to scaleRatio inside this message does real work: without it the canvas match would
  // not be set and no band event raised.
  engine::Log::Info("Screen " + engine::EnumName(currentOrientation) + " scaleRatio " +
                    Text(scaleRatio()));
}

// A reference that is already set is kept. If nothing is found, LateUpdate does nothing.
void ScreenUtils::Awake() {
  if (uiRectTransform) return;
  if (auto* own = dynamic_cast<engine::RectTransform*>(transform())) {
    uiRectTransform = own;
    return;
  }
  uiRectTransform = GetComponentInChildren<engine::RectTransform>(true);
}

void ScreenUtils::LateUpdate() {
  if (!uiRectTransform) return;
  const engine::Rect r = uiRectTransform->rect();
  auto same = [](vec2 a, vec2 b) {
    vec2 d = a - b;
    return d.x * d.x + d.y * d.y < 1e-10f;
  };
  if (same({r.width, r.height}, {uiRect.width, uiRect.height}) &&
      same({r.x, r.y}, {uiRect.x, uiRect.y}))
    return;
  // Stored even when a side is zero, so the next usable rectangle still counts as a change.
  uiRect = r;
  if (r.width > 0 && r.height > 0) {
    DeviceDiagonalSizeInInches();
    UpdateUIScreenRect();
  }
}

ENGINE_COMPONENT(ScreenUtils, uiRectTransform, canvasScaler, deviceScreenRatioScales, onSizeChanged,
                 is129, is159, is189, is219);
