// Field codecs: how each kind of registered field is copied by Instantiate (references into
// the copied tree are rewritten to the copies) and read from a layout file.
// Add a kind by adding a CopyField and a LoadField overload here.
#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// Maps every object and component of a copied tree to its copy.
struct CopyContext {
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

template <class T>
void CopyField(const T& src, T& dst, const CopyContext&) {
  dst = src;
}
template <class T>
void CopyField(const Ref<T>& src, Ref<T>& dst, const CopyContext& ctx) {
  dst = Ref<T>(static_cast<T*>(ctx.Remap(src.get())));
}
template <class T>
void CopyField(const std::vector<T>& src, std::vector<T>& dst, const CopyContext& ctx) {
  dst.clear();
  dst.resize(src.size());
  for (size_t i = 0; i < src.size(); ++i) CopyField(src[i], dst[i], ctx);
}

// A layout error: names the file, the object path and the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a field reader needs from the loader: where it is (for errors) and how to resolve
// references once the whole tree exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  std::string file, objectPath, field;

  [[noreturn]] void Fail(const std::string& what) const;
  // Object or component reference by path (and component type); resolved after the tree is
  // built. resolve receives the object, or fails the load when nothing matches.
  virtual void DeferReference(const nlohmann::json& value, const std::type_info& want,
                              std::function<void(Object*)> assign) = 0;
};

template <class T>
void LoadField(const nlohmann::json& j, T& out, LoadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) ctx.Fail("expected a bool");
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    if (!j.is_number_integer()) ctx.Fail("expected an enum value");
    out = static_cast<T>(j.get<long long>());
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer");
    out = j.get<T>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) ctx.Fail("expected a number");
    out = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) ctx.Fail("expected a string");
    out = j.get<std::string>();
  } else {
    static_assert(sizeof(T) == 0, "no LoadField for this field kind");
  }
}

template <class T>
void LoadField(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out.Reset();
    return;
  }
  ctx.DeferReference(j, typeid(T), [&out, &ctx, field = ctx.field](Object* o) {
    T* t = dynamic_cast<T*>(o);
    if (o && !t) ctx.Fail("reference of field " + field + " is not of the wanted type");
    out = Ref<T>(t);
  });
}

template <class T>
void LoadField(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list");
  out.clear();
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) LoadField(j[i], out[i], ctx);
}

void LoadField(const nlohmann::json& j, vec2& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, vec3& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, vec4& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, Color& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, Rect& out, LoadContext& ctx);
// Curves as key lists and gradients as colour and alpha keys (engine/core/curve.cpp).
class AnimationCurve;
class Gradient;
void LoadField(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, Gradient& out, LoadContext& ctx);

}  // namespace engine
