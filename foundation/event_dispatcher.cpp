/*
 * Delivers events to registered callbacks within the posting call itself. Awake makes the first
 * instance the shared bus and destroys later ones, and the extension functions reach it through
 * Instance. While posting_ is above zero, removals only flag entries, because PostEvent walks the
 * lists by index. Compact drops the flagged entries once the outermost post has ended, or at once
 * when no post is running.
 */
#include "foundation/event_dispatcher.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

engine::Ref<EventDispatcher> EventDispatcher::Instance;
ENGINE_STATIC_RESET(EventDispatcher, { EventDispatcher::Instance.Reset(); });

EventCallback EventCallback::Of(Fn fn) {
  // Numbers the callbacks made here: the first gets the key "fn:1", the next "fn:2". Two callbacks
  // made from the same function therefore differ, and removal needs a copy of the registered one.
  static unsigned long long next = 0;
  EventCallback c;
  // With the default of true, alive() would look for a receiver that was never set and return
  // false.
  c.hasReceiver_ = false;
  c.key_ = "fn:" + std::to_string(++next);
  c.fn_ = std::move(fn);
  return c;
}

bool EventCallback::alive() const { return fn_ && (!hasReceiver_ || receiver_); }

void EventDispatcher::Awake() {
  if (Instance && Instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
}

void EventDispatcher::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here and must leave the live bus in place.
  if (Instance.get() == this) Instance.Reset();
}

void EventDispatcher::RegisterListener(EventID id, const EventCallback& callback) {
  // Nothing checks for duplicates: a callback registered twice is called twice per post and needs
  // two removals.
  _listenersDict[id].push_back({callback});
}

void EventDispatcher::RemoveListener(EventID id, const EventCallback& callback) {
  auto it = _listenersDict.find(id);
  if (it == _listenersDict.end()) return;
  auto& list = it->second;
  for (auto& e : list) {
    // Skipping flagged entries lets a second removal during the same post reach the next equal
    // entry.
    if (e.removed || !(e.callback == callback)) continue;
    e.removed = true;
    break;
  }
  if (!posting_) Compact();
}

// Every listener registered when its turn comes is called once: one removed during the post
// is skipped without shifting the others, one added during the post is called in it.
void EventDispatcher::PostEvent(EventID id, engine::Component* sender, const std::any& param) {
  if (!_listenersDict.count(id)) return;
  // Counts nested posts: a listener that posts takes posting_ from 1 to 2 and back. The destructor
  // also runs when a callback throws, so the count can't stay raised.
  struct Depth {
    EventDispatcher* d;
    explicit Depth(EventDispatcher* x) : d(x) { ++d->posting_; }
    ~Depth() {
      if (--d->posting_ == 0) d->Compact();
    }
  } depth(this);
  for (size_t i = 0;; ++i) {
    // List and size are read afresh each round, so entries added by the last callback are reached.
    auto it = _listenersDict.find(id);
    if (it == _listenersDict.end() || i >= it->second.size()) break;
    if (it->second[i].removed) continue;
    EventCallback cb = it->second[i].callback;  // the list may grow while it runs
    cb(sender, param);                          // an error ends the post and reaches the poster
  }
}

void EventDispatcher::Compact() {
  for (auto it = _listenersDict.begin(); it != _listenersDict.end();) {
    std::erase_if(it->second, [](const Entry& e) { return e.removed; });
    // Dropping an emptied list makes HasEntry false and lets PostEvent return early.
    it = it->second.empty() ? _listenersDict.erase(it) : std::next(it);
  }
}

void EventDispatcher::RemoveRedundancies() {
  for (auto& [id, list] : _listenersDict)
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (!it->callback.alive()) it->removed = true;
  if (!posting_) Compact();
}

void EventDispatcher::ClearAllListener() {
  // Clearing during a post would destroy the list being walked; flagging makes the rest of that
  // post skip the entries.
  if (!posting_) {
    _listenersDict.clear();
    return;
  }
  for (auto& [id, list] : _listenersDict)
    for (auto& e : list) e.removed = true;
}

size_t EventDispatcher::ListenerCount(EventID id) const {
  auto it = _listenersDict.find(id);
  if (it == _listenersDict.end()) return 0;
  // During a post this can be 0 while HasEntry is still true, since flagged entries keep their
  // list.
  return std::count_if(it->second.begin(), it->second.end(),
                       [](const Entry& e) { return !e.removed; });
}

// Without a bus these change nothing: the game always has one once its first scene started.
void EventDispatcherExtension::RegisterListener(engine::Component*, EventID id,
                                                const EventCallback& cb) {
  if (EventDispatcher* d = EventDispatcher::Instance.get())
    d->RegisterListener(id, cb);
  else
    engine::Log::Warning("EventDispatcher: no bus to register a listener with");
}
void EventDispatcherExtension::RemoveListener(engine::Component*, EventID id,
                                              const EventCallback& cb) {
  if (EventDispatcher* d = EventDispatcher::Instance.get()) d->RemoveListener(id, cb);
}
void EventDispatcherExtension::PostEvent(engine::Component* sender, EventID id,
                                         const std::any& param) {
  if (EventDispatcher* d = EventDispatcher::Instance.get()) d->PostEvent(id, sender, param);
}
void EventDispatcherExtension::PostEvent(engine::Component* sender, EventID id) {
  // The handler gets an any without a value, so it must test has_value() before casting.
  if (EventDispatcher* d = EventDispatcher::Instance.get()) d->PostEvent(id, sender, std::any());
}

ENGINE_COMPONENT(EventDispatcher);
