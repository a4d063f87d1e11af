// The event bus: registration order, equality of callbacks, changes during a post.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"

using engine::Component;

namespace {
// Checks the event bus by letting small panels write their tags into one shared log, so the order
// of the tags is the order of the calls. A panel registers a callback bound to itself, Post
// empties the log, sends one event and returns what was written. Flags on a panel make it change
// the registrations from inside its own call. Because the log is global, a test that posts without
// the helper has to clear it first.
std::vector<std::string> g_log;

class Panel : public engine::Behaviour {
 public:
  std::string tag;
  // Builds a new callback on each call. Removal still works because two callbacks bound to the
  // same object and method compare equal.
  EventCallback onStar() { return EventCallback::Bind(this, &Panel::Star); }
  // Logs before it touches the registrations, so the tag appears even in the post during which the
  // panel removes itself.
  void Star(Component*, const std::any&) {
    g_log.push_back(tag);
    if (removeSelf) EventDispatcher::Instance->RemoveListener(EventID::ChangeStarAmount, onStar());
    if (addOther) {
      // Cleared before registering, so that later posts do not add further listeners.
      addOther = false;
      EventDispatcher::Instance->RegisterListener(
          EventID::ChangeStarAmount,
          EventCallback::Of([](Component*, const std::any&) { g_log.push_back("late"); }));
    }
  }
  bool removeSelf = false;
  bool addOther = false;
};

EventDispatcher* MakeBus() {
  return engine::GameObject::Create("bus")->AddComponent<EventDispatcher>();
}
Panel* MakePanel(const char* tag) {
  auto* p = engine::GameObject::Create(tag)->AddComponent<Panel>();
  p->tag = tag;
  return p;
}
// Returns a copy of the log, so a result is not changed by the next post.
std::vector<std::string> Post(EventDispatcher* bus) {
  g_log.clear();
  bus->PostEvent(EventID::ChangeStarAmount, bus, {});
  return g_log;
}
}  // namespace

TEST(EventBus, OrderAndEquality) {
  engine::testing::World w;
  EventDispatcher* bus = MakeBus();
  Panel* main = MakePanel("main");
  Panel* dress = MakePanel("dress");
  bus->RegisterListener(EventID::ChangeStarAmount, main->onStar());
  bus->RegisterListener(EventID::ChangeStarAmount, main->onStar());
  EXPECT_EQ(Post(bus), (std::vector<std::string>{"main", "main"})) << "no duplicate check";
  // Takes out one of the two equal entries, not both, as the next post shows.
  bus->RemoveListener(EventID::ChangeStarAmount, main->onStar());  // a new callback finds it
  EXPECT_EQ(Post(bus), (std::vector<std::string>{"main"}));
  bus->RemoveListener(EventID::EndGame, main->onStar());  // never registered: nothing happens
  bus->RegisterListener(EventID::ChangeStarAmount, dress->onStar());
  bus->RemoveListener(EventID::ChangeStarAmount, main->onStar());
  bus->RegisterListener(EventID::ChangeStarAmount, main->onStar());  // re-enabled: at the end
  EXPECT_EQ(Post(bus), (std::vector<std::string>{"dress", "main"}));
  bus->RemoveListener(EventID::ChangeStarAmount, main->onStar());
  bus->RemoveListener(EventID::ChangeStarAmount, dress->onStar());
  EXPECT_FALSE(bus->HasEntry(EventID::ChangeStarAmount)) << "an emptied id leaves the map";
}

TEST(EventBus, ChangesDuringAPost) {
  engine::testing::World w;
  EventDispatcher* bus = MakeBus();
  Panel* a = MakePanel("a");
  Panel* b = MakePanel("b");
  Panel* c = MakePanel("c");
  for (Panel* p : {a, b, c}) bus->RegisterListener(EventID::ChangeStarAmount, p->onStar());
  // The panel leaves during the first post and is therefore missing from the second. Its neighbour
  // must not be skipped when the list shrinks under the running loop.
  a->removeSelf = true;
  // The listener after the one that removed itself still gets this post.
  EXPECT_EQ(Post(bus), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Post(bus), (std::vector<std::string>{"b", "c"}));
  b->addOther = true;
  EXPECT_EQ(Post(bus), (std::vector<std::string>{"b", "c", "late"}))
      << "added during a post: called in it";
}

TEST(EventBus, OneLiveBusAndStarAmountPosts) {
  engine::testing::World w;
  // Also stores 4 in advance, so that the call at the end of the test sets an unchanged value.
  PlayerData::SetStarAmount(4);  // no bus: nothing posted, nothing breaks
  EventDispatcher* bus = MakeBus();
  auto* second = engine::GameObject::Create("bus2")->AddComponent<EventDispatcher>();
  // The Ref turns false once the object is destroyed, which a raw pointer could not show.
  engine::Ref<EventDispatcher> r2 = second;
  w.Frames(1);
  EXPECT_FALSE(r2) << "a second bus destroys its object";
  EXPECT_EQ(EventDispatcher::Instance.get(), bus);
  Panel* main = MakePanel("main");
  bus->RegisterListener(EventID::ChangeStarAmount, main->onStar());
  g_log.clear();
  PlayerData::SetStarAmount(4);  // the same value still posts
  EXPECT_EQ(g_log, std::vector<std::string>{"main"});
}
