// Field codecs: how each kind of registered field is copied by Instantiate (references into
// the copied tree are rewritten to the copies) and read from a layout file.
// Add a kind by adding a CopyField and a LoadField overload here.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/enum_names.h"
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
  // built. accepts tells whether an object or component fits the field; assign receives the
  // match (the load fails when nothing fits).
  virtual void DeferReference(const nlohmann::json& value, const std::type_info& want,
                              bool (*accepts)(Object*), std::function<void(Object*)> assign) = 0;
};

// Readable type names for error messages ("Sprite", "C_Target").
std::string TypeDisplayName(std::type_index t);

// Whether an integer JSON value fits T (JSON keeps non-negative integers unsigned).
template <class T>
bool IntegerFits(const nlohmann::json& j) {
  using Limits = std::numeric_limits<T>;
  if (j.is_number_unsigned())
    return j.get<unsigned long long>() <= static_cast<unsigned long long>(Limits::max());
  long long v = j.get<long long>();
  return v >= static_cast<long long>(Limits::min()) &&
         (std::is_unsigned_v<T> || v <= static_cast<long long>(Limits::max()));
}

template <class T>
void LoadField(const nlohmann::json& j, T& out, LoadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) ctx.Fail("expected a bool");
    out = j.get<bool>();
  } else if constexpr (NamedEnum<T>) {
    // By name, or by a number the table lists.
    const EnumNames& names = EnumTable<T>();
    if (j.is_string()) {
      const long long* v = names.ValueOf(j.get<std::string>());
      if (!v)
        ctx.Fail("\"" + j.get<std::string>() + "\" is not a " + names.type + " (" + names.List() +
                 ")");
      out = static_cast<T>(*v);
    } else if (j.is_number_integer()) {
      if (!names.NameOf(j.get<long long>()))
        ctx.Fail(std::to_string(j.get<long long>()) + " is not a " + names.type + " (" +
                 names.List() + ")");
      out = static_cast<T>(j.get<long long>());
    } else {
      ctx.Fail("expected a " + names.type + " name (" + names.List() + ")");
    }
  } else if constexpr (std::is_enum_v<T>) {
    if (!j.is_number_integer()) ctx.Fail("expected an enum value (a number)");
    out = static_cast<T>(j.get<long long>());
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer");
    if (!IntegerFits<T>(j)) ctx.Fail("integer " + j.dump() + " is out of range");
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
  ctx.DeferReference(
      j, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
      [&out](Object* o) { out = Ref<T>(dynamic_cast<T*>(o)); });
}

template <class T>
void LoadField(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list");
  out.clear();
  out.resize(j.size());
  const size_t base = ctx.field.size();  // the field's name, then "[i]" per element
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.field.resize(base);
    ctx.field += '[';
    ctx.field += std::to_string(i);
    ctx.field += ']';
    LoadField(j[i], out[i], ctx);
  }
  ctx.field.resize(base);
}

// Assets by name ("emoji:🧦", "Saund/Click") through Resources::Load (resources.cpp); JSON null
// for none. A name that loads nothing fails the load; why says what went wrong.
std::shared_ptr<const void> LoadAssetForField(const std::type_info& t, const std::string& name,
                                              std::string* why);
template <class T>
void LoadField(const nlohmann::json& j, std::shared_ptr<const T>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected the name of a " + TypeDisplayName(typeid(T)));
  std::string why;
  auto a = LoadAssetForField(typeid(T), j.get<std::string>(), &why);
  if (!a) ctx.Fail(why);
  out = std::static_pointer_cast<const T>(a);
}

void LoadField(const nlohmann::json& j, vec2& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, vec3& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, vec4& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, glm::ivec2& out, LoadContext& ctx);  // [x, y] integers
void LoadField(const nlohmann::json& j, Color& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, Rect& out, LoadContext& ctx);
// Curves as key lists and gradients as colour and alpha keys (engine/core/curve.cpp).
class AnimationCurve;
class Gradient;
void LoadField(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx);
void LoadField(const nlohmann::json& j, Gradient& out, LoadContext& ctx);

}  // namespace engine
