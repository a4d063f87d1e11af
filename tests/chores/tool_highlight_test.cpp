// A drag item's release leaves no target blinking, also when the item stopped taking touches
// while it was held (here a tool of the tool-tidying chore, its chore started again under the
// finger).
#include <gtest/gtest.h>

#include "chores/bathroom_game_greenhouse/tools_tidying.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;

TEST(ReleasedToolHighlight, IsOffAfterEveryRelease) {
  World w;
  auto* m = dynamic_cast<XepDungCuManager*>(DevLevel::Start("xepdungcu"));
  ASSERT_NE(m, nullptr);
  ItemMove* t = nullptr;
  ASSERT_TRUE(w.WaitUntil(
      [&] {
        for (auto& i : m->items)
          if (i->active) t = i.get();
        return t != nullptr;
      },
      2));
  ASSERT_TRUE(t->target);
  w.Press(t->transform()->position());
  w.MoveTo(t->transform()->position() + vec3(0.4f, 0.4f, 0), 4);
  ASSERT_TRUE(t->target->GetObjectTaget()->activeSelf());
  m->BeginGame();  // the tool no longer takes touches
  w.Release();
  EXPECT_FALSE(t->target->GetObjectTaget()->activeSelf());
  EXPECT_FALSE(t->target->IsRoutineRunning("IEActiv"));
}
