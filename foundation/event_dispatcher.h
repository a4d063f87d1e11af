// EventDispatcher: the synchronous event bus. One live instance maps each EventID to its
// callbacks in registration order; a post calls them all before it returns.
#pragma once
#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

enum class EventID : int {
  None = 0,
  EndGame = 1,
  OnClick = 2,
  ChangeStarAmount = 3,
  PickedDressingItemView = 4,
  ChangeMiniGameAmount = 5,
};

// A listener: a handler of an object. Two callbacks made for the same object and handler are
// equal, so a panel can remove with a new callback what it registered with an earlier one.
class EventCallback {
 public:
  using Fn = std::function<void(engine::Component* sender, const std::any& param)>;
  EventCallback() = default;
  template <class T>
  static EventCallback Bind(T* receiver, void (T::*handler)(engine::Component*, const std::any&)) {
    EventCallback c;
    c.receiver_ = receiver;
    c.key_ = std::string(typeid(T).name()) + ':' +
             std::string(reinterpret_cast<const char*>(&handler), sizeof(handler));
    c.fn_ = [receiver, handler](engine::Component* s, const std::any& p) {
      (receiver->*handler)(s, p);
    };
    return c;
  }
  // A free-standing callback, equal only to itself and its copies.
  static EventCallback Of(Fn fn);
  bool operator==(const EventCallback& o) const {
    return receiverRaw() == o.receiverRaw() && key_ == o.key_;
  }
  bool alive() const;  // set, and its receiver (when it has one) still exists
  void operator()(engine::Component* s, const std::any& p) const { fn_(s, p); }

 private:
  const void* receiverRaw() const { return receiver_.get(); }
  engine::Ref<engine::Object> receiver_;
  bool hasReceiver_ = true;
  std::string key_;
  Fn fn_;
};

class EventDispatcher : public engine::Behaviour {
 public:
  static engine::Ref<EventDispatcher> Instance;

  void Awake() override;
  void OnDestroy() override;

  void RegisterListener(EventID id, const EventCallback& callback);
  void RemoveListener(EventID id, const EventCallback& callback);
  void PostEvent(EventID id, engine::Component* sender, const std::any& param);
  void RemoveRedundancies();
  void ClearAllListener();
  size_t ListenerCount(EventID id) const;
  bool HasEntry(EventID id) const { return _listenersDict.count(id) > 0; }

 private:
  struct Entry {
    EventCallback callback;
    bool removed = false;  // removed during a post; dropped when the post is over
  };
  void Compact();
  std::map<EventID, std::vector<Entry>> _listenersDict;
  int posting_ = 0;
};

// Static access on behalf of a component, forwarding to the one live bus.
class EventDispatcherExtension {
 public:
  static void RegisterListener(engine::Component* sender, EventID id, const EventCallback& cb);
  static void RemoveListener(engine::Component* sender, EventID id, const EventCallback& cb);
  static void PostEvent(engine::Component* sender, EventID id, const std::any& param);
  static void PostEvent(engine::Component* sender, EventID id);
};
