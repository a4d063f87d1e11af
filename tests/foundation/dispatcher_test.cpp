// The main-thread dispatcher: queue order, items queued by items, real worker threads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "foundation/main_thread_dispatcher.h"

namespace {
// Feeds the main-thread dispatcher with plain functions, failing ones, routines and work from
// another thread, then runs frames and looks at what came out. Enqueue only stores an item; the
// next frame of the world runs it on the thread that drives the world. The tests therefore enqueue
// first, step frames second and compare last. The dispatcher is reached through one static
// instance, which a scene object or the first use provides.
MainThreadDispatcher* MakeDispatcher() {
  return engine::GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
}
// Notes the frame number on both sides of a suspension, so a working dispatcher yields two
// consecutive numbers. The vector must outlive the routine, which keeps only a pointer to it.
engine::Routine TwoSteps(std::vector<int>* out) {
  out->push_back(engine::Time::frameCount);
  co_await engine::NextFrame{};
  out->push_back(engine::Time::frameCount);
}
}  // namespace

TEST(Dispatcher, OrderNestingFailuresAndRoutines) {
  engine::testing::World w;
  MakeDispatcher();
  std::vector<std::string> log;
  MainThreadDispatcher::Enqueue([&] {
    log.push_back("first");
    MainThreadDispatcher::Enqueue([&] { log.push_back("nested"); });
  });
  MainThreadDispatcher::Enqueue([&] { throw std::runtime_error("bad item"); });
  MainThreadDispatcher::Enqueue([&] { log.push_back("after failure"); });
  MainThreadDispatcher::Enqueue(std::function<void()>());  // nothing queued
  // Three, not five: the nested item is not queued until the first one runs, and the empty
  // function is dropped.
  EXPECT_EQ(MainThreadDispatcher::Pending(), 3u);
  // One frame also runs the item queued while the queue was being worked off, behind those already
  // waiting. The throw is logged and does not stop the next item.
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "after failure", "nested"}));
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Exception), 1);

  std::vector<int> frames;
  MainThreadDispatcher::Enqueue(TwoSteps(&frames));
  w.Frames(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST(Dispatcher, SecondDispatcherDestroysItself) {
  engine::testing::World w;
  MainThreadDispatcher* first = MakeDispatcher();
  engine::Ref<MainThreadDispatcher> second = MakeDispatcher();
  w.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(MainThreadDispatcher::instance.get(), first);
}

TEST(DispatcherThreads, WorkersOnlyQueueAndItemsRunOnTheMainThread) {
  engine::testing::World w;
  MakeDispatcher();
  std::thread::id main = std::this_thread::get_id();
  std::vector<int> order;
  std::vector<std::thread::id> ran;
  std::thread worker([&] {
    // The index is captured by value because the items run after this loop has ended.
    for (int i = 0; i < 2; ++i)
      MainThreadDispatcher::Enqueue([&, i] {
        order.push_back(i);
        ran.push_back(std::this_thread::get_id());
      });
  });
  // Joining before the frame makes sure that both items are queued when it runs, and that no other
  // thread is left to touch the vectors.
  worker.join();
  w.Frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  for (auto id : ran) EXPECT_EQ(id, main);
}

// No scene holds one (a chore opened straight from the command line): the first use makes it
// from the resources, and it lives on.
TEST(Dispatcher, MadeFromTheResourcesWhenNoSceneHoldsOne) {
  engine::testing::World w;
  ASSERT_FALSE(MainThreadDispatcher::instance);
  // The query itself creates the instance, which is why it is empty just before and set just
  // after.
  EXPECT_TRUE(MainThreadDispatcher::IsExist());
  ASSERT_TRUE(MainThreadDispatcher::instance);
  bool ran = false;
  MainThreadDispatcher::Enqueue([&] { ran = true; });
  w.Frames(1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}
