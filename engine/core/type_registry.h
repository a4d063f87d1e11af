// TypeRegistry: every component type registers once with its field table, so layouts can
// create it by name and Instantiate can copy it. A type derived from a registered component
// names its base, and the base's fields come with it (the base's list is not repeated):
//
//   ENGINE_COMPONENT(C_Target, mh_target, mh_spriteRenderer, pos, myself)
//   ENGINE_DERIVED_COMPONENT(C_ShoesMananger, LevelsManagerBase, c_shoesMover, tugiayTf)
//
// in the type's .cpp file. Only what a layout sets is a field; run-time state is not. Event lists
// also find methods here: ENGINE_METHODS(T, Name, ...) registers member functions taking nothing,
// so a layout's button can call them.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/for_each.h"

namespace engine {

struct FieldInfo {
  std::string name;
  void (*copy)(const void* field, Component& src, Component& dst, const CopyContext& ctx);
  void (*load)(const void* field, Component& dst, const nlohmann::json& j, LoadContext& ctx);
  const void* member;  // the member pointer, type-erased
};

// Argument of a method called from an event list: none, a number, a bool, a string or an
// object reference.
struct EventArg {
  enum class Kind { None, Int, Float, Bool, String, Object } kind = Kind::None;
  long long i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  Ref<Object> object;
};

// What a registered method takes, so a layout's event list is checked when it loads.
struct MethodArg {
  EventArg::Kind kind = EventArg::Kind::None;
  bool (*accepts)(Object*) = nullptr;    // Object: whether a referenced object fits
  const EnumNames* enumNames = nullptr;  // Int: the enum's names, when it has a table
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  bool (*isInstance)(const Component*) = nullptr;  // this type or one derived from it
  std::vector<FieldInfo> fields;                   // its own; the base's come through Base()
  std::type_index base = typeid(void);
  std::map<std::string, std::function<void(Component&, const EventArg&)>> methods;
  std::map<std::string, MethodArg> methodArgs;
  // Its own field or, failing that, its base's.
  const FieldInfo* FindField(const std::string& n) const;
  const ComponentType* Base() const;  // null for none
  // The base's fields first, then its own.
  template <class F>
  void ForEachField(F&& f) const {
    if (const ComponentType* b = Base()) b->ForEachField(f);
    for (const FieldInfo& i : fields) f(i);
  }
};

class TypeRegistry {
 public:
  static ComponentType& Add(const std::string& name, std::type_index type);
  static const ComponentType* Find(const std::string& name);
  static const ComponentType* Find(std::type_index type);
  static const std::map<std::string, ComponentType*>& All();
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {
    t_.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  }
  // The registered base whose fields T takes.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base of the type");
    t_.base = typeid(B);
    return *this;
  }
  // A member of an unregistered base (a plain C++ base such as Graphic) is listed like an own
  // one; it is used as a member of T.
  template <class M, class C, class = std::enable_if_t<std::is_base_of_v<C, T>>>
  TypeBuilder& Field(const char* name, M C::*baseMember) {
    M T::*member = baseMember;
    static std::vector<std::unique_ptr<M T::*>> keep;  // stable storage for the pointer
    keep.push_back(std::make_unique<M T::*>(member));
    FieldInfo f;
    f.name = name;
    f.member = keep.back().get();
    f.copy = [](const void* m, Component& src, Component& dst, const CopyContext& ctx) {
      auto mp = *static_cast<M T::*const*>(m);
      CopyField(static_cast<T&>(src).*mp, static_cast<T&>(dst).*mp, ctx);
    };
    f.load = [](const void* m, Component& dst, const nlohmann::json& j, LoadContext& ctx) {
      auto mp = *static_cast<M T::*const*>(m);
      LoadField(j, static_cast<T&>(dst).*mp, ctx);
    };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& Method(const char* name, void (T::*fn)()) {
    t_.methods[name] = [fn](Component& c, const EventArg&) { (static_cast<T&>(c).*fn)(); };
    t_.methodArgs[name] = MethodArg{};
    return *this;
  }
  template <class A>
  TypeBuilder& Method(const char* name, void (T::*fn)(A)) {
    t_.methods[name] = [fn](Component& c, const EventArg& a) {
      using D = std::decay_t<A>;
      if constexpr (std::is_same_v<D, bool>)
        (static_cast<T&>(c).*fn)(a.b);
      else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        (static_cast<T&>(c).*fn)(static_cast<D>(a.i));
      else if constexpr (std::is_floating_point_v<D>)
        (static_cast<T&>(c).*fn)(a.f);
      else if constexpr (std::is_same_v<D, std::string>)
        (static_cast<T&>(c).*fn)(a.s);
      else
        (static_cast<T&>(c).*fn)(dynamic_cast<std::remove_pointer_t<D>*>(a.object.get()));
    };
    using D = std::decay_t<A>;
    MethodArg arg;
    if constexpr (std::is_same_v<D, bool>) {
      arg.kind = EventArg::Kind::Bool;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
      arg.kind = EventArg::Kind::Int;
      if constexpr (NamedEnum<D>) arg.enumNames = &EnumTable<D>();
    } else if constexpr (std::is_floating_point_v<D>) {
      arg.kind = EventArg::Kind::Float;
    } else if constexpr (std::is_same_v<D, std::string>) {
      arg.kind = EventArg::Kind::String;
    } else {
      static_assert(std::is_pointer_v<D>,
                    "event list methods take a number, bool, string or pointer");
      arg.kind = EventArg::Kind::Object;
      arg.accepts = [](Object* o) {
        return dynamic_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(o) != nullptr;
      };
    }
    t_.methodArgs[name] = arg;
    return *this;
  }

 private:
  ComponentType& t_;
};

template <class T>
bool RegisterComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
  ComponentType& t = TypeRegistry::Add(name, typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    t.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> b(t);
  describe(b);
  return true;
}

}  // namespace engine

#define ENGINE_FIELD_(T, f) b.Field(#f, &T::f);
#define ENGINE_COMPONENT(T, ...)                                           \
  static const bool ENGINE_PP_CAT(engine_registered_, T) =                 \
      ::engine::RegisterComponent<T>(#T, [](::engine::TypeBuilder<T>& b) { \
        (void)b;                                                           \
        ENGINE_FOR_EACH(ENGINE_FIELD_, T, __VA_ARGS__)                     \
      })
#define ENGINE_DERIVED_COMPONENT(T, B, ...)                                \
  static const bool ENGINE_PP_CAT(engine_registered_, T) =                 \
      ::engine::RegisterComponent<T>(#T, [](::engine::TypeBuilder<T>& b) { \
        b.template Base<B>();                                              \
        ENGINE_FOR_EACH(ENGINE_FIELD_, T, __VA_ARGS__)                     \
      })
#define ENGINE_METHOD_(T, m) b.Method(#m, &T::m);
// Methods an event list may call (each takes nothing or one argument).
#define ENGINE_METHODS(T, ...)                                                               \
  static const bool ENGINE_PP_CAT(engine_methods_, T) = [] {                                 \
    auto* t = const_cast<::engine::ComponentType*>(::engine::TypeRegistry::Find(typeid(T))); \
    if (!t) t = &::engine::TypeRegistry::Add(#T, typeid(T));                                 \
    ::engine::TypeBuilder<T> b(*t);                                                          \
    ENGINE_FOR_EACH(ENGINE_METHOD_, T, __VA_ARGS__) return true;                             \
  }()
