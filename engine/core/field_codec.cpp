/*
 * Builds the text of load errors and reads vectors, colours and rectangles from JSON arrays. The
 * float types share one helper that checks the length and each element; a bad value throws through
 * Fail, so callers never go on with it.
 */
#include "engine/core/field_codec.h"

namespace engine {

void LoadContext::Fail(const std::string& what) const {
  throw LoadError(file + ": " + (objectPath.empty() ? "<root>" : objectPath) +
                  (field.empty() ? "" : ", field " + field) + ": " + what);
}

namespace {
// Writes N floats from out onwards, so the target's members must lie next to each other in the
// order of the JSON array.
template <int N>
void Floats(const nlohmann::json& j, float* out, LoadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != N) ctx.Fail(std::string("expected ") + what);
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what);
    out[i] = j[i].get<float>();
  }
}
}  // namespace

void LoadField(const nlohmann::json& j, vec2& out, LoadContext& ctx) {
  Floats<2>(j, &out.x, ctx, "[x, y]");
}
void LoadField(const nlohmann::json& j, vec3& out, LoadContext& ctx) {
  if (j.is_array() && j.size() == 2) {  // a 2D position keeps z at 0
    Floats<2>(j, &out.x, ctx, "[x, y] or [x, y, z]");
    out.z = 0;
    return;
  }
  Floats<3>(j, &out.x, ctx, "[x, y, z]");
}
void LoadField(const nlohmann::json& j, vec4& out, LoadContext& ctx) {
  Floats<4>(j, &out.x, ctx, "[x, y, z, w]");
}
void LoadField(const nlohmann::json& j, glm::ivec2& out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 2) ctx.Fail("expected [x, y] (integers)");
  for (int i = 0; i < 2; ++i) {
    // Rejects 1.5 as well as whole numbers beyond int, such as 3000000000.
    if (!j[i].is_number_integer() || !IntegerFits<int>(j[i]))
      ctx.Fail("expected [x, y] (integers)");
    out[i] = j[i].get<int>();
  }
}
void LoadField(const nlohmann::json& j, Color& out, LoadContext& ctx) {
  if (j.is_string()) {  // "#RRGGBB" or "#RRGGBBAA"
    std::string s = j.get<std::string>();
    // Checked up front because stoul would stop quietly at the first character that is not a hex
    // digit.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      unsigned v = std::stoul(s.substr(1), nullptr, 16);
      // Six digits get an opaque alpha: "#FF8000" is read as 0xFF8000 and becomes 0xFF8000FF.
      out = Color::FromHex(s.size() == 7 ? (v << 8) | 0xFF : v);
      return;
    }
    ctx.Fail("expected a colour \"#RRGGBB[AA]\" or [r, g, b, a]");
  }
  if (j.is_array() && j.size() == 3) {
    Floats<3>(j, &out.r, ctx, "[r, g, b] or [r, g, b, a]");
    out.a = 1;
    return;
  }
  Floats<4>(j, &out.r, ctx, "[r, g, b, a]");
}
void LoadField(const nlohmann::json& j, Rect& out, LoadContext& ctx) {
  Floats<4>(j, &out.x, ctx, "[x, y, width, height]");
}

}  // namespace engine
