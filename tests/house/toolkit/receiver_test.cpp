// Receiver<I> as a layout field: set like a reference to a component that implements the
// report interface, moved to the copy by Instantiate, and refused for a component that does not
// implement it.
#include "house/toolkit/receiver.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/loader.h"
#include "engine/core/type_registry.h"
#include "engine/testing/world.h"
#include "house/toolkit/i_item_done_move.h"

using namespace engine;

namespace {

class CountingManager : public Behaviour, public IItemDoneMove {
 public:
  int landed = 0;
  void ItemDoneMove() override { ++landed; }
};
class Reporter : public Behaviour {
 public:
  Receiver<IItemDoneMove> manager;
};
class NotAManager : public Behaviour {};

ENGINE_COMPONENT(CountingManager);
ENGINE_COMPONENT(Reporter, manager);
ENGINE_COMPONENT(NotAManager);

GameObject* Build(const std::string& link) {
  const std::string text = R"({"format": "tidyhouse-layout", "name": "Chore",
    "components": [{"type": "CountingManager"}, {"type": "NotAManager"}],
    "children": [{"name": "Item", "components": [{"type": "Reporter", "manager": )" +
                           link + "}]}]}";
  GameObject* g =
      Loader::BuildLayout(Loader::ParseDocument(text, "c.json", kLayoutFormat), "c.json", nullptr);
  Loader::Activate({g});
  return g;
}

TEST(ReceiverField, LinksTheManagerAndFollowsTheCopy) {
  engine::testing::World w;
  GameObject* a = Build(R"("Chore#CountingManager")");
  auto* item = a->transform()->Find("Item")->gameObject()->GetComponent<Reporter>();
  ASSERT_TRUE(item->manager);
  item->manager->ItemDoneMove();
  EXPECT_EQ(a->GetComponent<CountingManager>()->landed, 1);

  GameObject* b = Instantiate(a);
  auto* copied = b->transform()->Find("Item")->gameObject()->GetComponent<Reporter>();
  ASSERT_TRUE(copied->manager);
  EXPECT_EQ(copied->manager.get(), static_cast<IItemDoneMove*>(b->GetComponent<CountingManager>()));

  // A link held apart from the item, as a field of a longer-lived object would be.
  Receiver<IItemDoneMove> held = copied->manager;
  DestroyImmediate(b);
  EXPECT_FALSE(held) << "a destroyed manager leaves the link empty";
}

TEST(ReceiverField, ALinkToWhatCannotReceiveIsALayoutError) {
  engine::testing::World w;
  EXPECT_THROW(Build(R"("Chore#NotAManager")"), LoadError);
  GameObject* g = Build("null");
  EXPECT_FALSE(g->transform()->Find("Item")->gameObject()->GetComponent<Reporter>()->manager);
}

}  // namespace
