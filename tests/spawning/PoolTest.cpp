// The two pools: nothing handed out is ever lost, and only objects a pool handed out go back in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "board/Pool.h"
#include "board/PoolOld.h"

namespace game {
namespace {

// The tests follow pooled objects by serial, which counts from 1 in the order of making; 0 marks
// an object no factory made. The active flag changes only through the callbacks a test hands to
// its pool.
struct Thing {
  int serial = 0;
  bool active = false;
};

// Owns every object a pool makes, so a test can tell made from handed out.
struct Factory {
  // Held by pointer, so the addresses given to a pool stay valid when the vector grows. Tests
  // declare the factory before the pool, so it is destroyed after it.
  std::vector<std::unique_ptr<Thing>> made;
  Thing* Make() {
    made.push_back(std::make_unique<Thing>());
    made.back()->serial = static_cast<int>(made.size());
    return made.back().get();
  }
};

TEST(PoolOldTest, HandsOutTheStartingObjectsOldestFirstThenMakesMore) {
  Factory factory;
  PoolOld<Thing> pool([&] { return factory.Make(); }, 2);
  // The starting objects are made in the constructor, before any Fetch.
  EXPECT_EQ(factory.made.size(), 2u);
  EXPECT_EQ(pool.Fetch()->serial, 1);
  EXPECT_EQ(pool.Fetch()->serial, 2);
  Thing* third = pool.Fetch();  // empty: a new one
  EXPECT_EQ(third->serial, 3);
  EXPECT_EQ(pool.fetchedObjects.size(), 3u);
  EXPECT_TRUE(pool.availableObjects.empty());
}

TEST(PoolOldTest, ReturnedObjectsComeBackInTheOrderTheyWereReturned) {
  Factory factory;
  PoolOld<Thing> pool([&] { return factory.Make(); }, 3);
  Thing* a = pool.Fetch();
  Thing* b = pool.Fetch();
  Thing* c = pool.Fetch();
  pool.Push(c);
  pool.Push(a);
  // First returned, first out: c went back before a. The next check finds b still handed out, and
  // no fourth object was made.
  EXPECT_EQ(pool.Fetch(), c);
  EXPECT_EQ(pool.Fetch(), a);
  EXPECT_TRUE(pool.IsFetched(b));
  EXPECT_EQ(factory.made.size(), 3u);
}

TEST(PoolOldTest, DoublePushAndForeignObjectsChangeNothing) {
  Factory factory;
  PoolOld<Thing> pool([&] { return factory.Make(); }, 1);
  Thing* a = pool.Fetch();
  EXPECT_TRUE(pool.Push(a));
  EXPECT_FALSE(pool.Push(a));
  // Never fetched from this pool, so Push refuses it just as it refuses the second push of a.
  Thing stranger;
  EXPECT_FALSE(pool.Push(&stranger));
  EXPECT_EQ(pool.availableObjects.size(), 1u);
  EXPECT_TRUE(pool.fetchedObjects.empty());
  pool.Destroy();  // keeps everything
  EXPECT_EQ(pool.TotalCount(), 1u);
}

TEST(PoolTest, EveryCallbackIsRequiredAndNamedInOrder) {
  // Returning null does no harm here: each constructor call below lacks a callback and throws, and
  // asks for 0 starting objects.
  auto create = [] { return static_cast<Thing*>(nullptr); };
  auto noop = [](Thing*) {};
  auto missing = [](auto&& make) -> std::string {
    try {
      make();
    } catch (const engine::ArgumentNullError& e) {
      return e.ParamName();
    }
    // Reached when nothing was thrown; the empty name then fails the comparison.
    return "";
  };
  // With all three missing the first one is named, which fixes the order of the checks.
  EXPECT_EQ(missing([&] { Pool<Thing>(nullptr, nullptr, nullptr, 0); }), "OnCreate");
  EXPECT_EQ(missing([&] { Pool<Thing>(create, nullptr, nullptr, 0); }), "OnPush");
  EXPECT_EQ(missing([&] { Pool<Thing>(create, noop, nullptr, 0); }), "OnFetch");
}

TEST(PoolTest, TellsItsOwnerWhenObjectsGoOutAndComeBack) {
  Factory factory;
  std::vector<std::string> calls;
  Pool<Thing> pool([&] { return factory.Make(); },
                   [&](Thing* t) {
                     t->active = false;
                     calls.push_back("push " + std::to_string(t->serial));
                   },
                   [&](Thing* t) {
                     t->active = true;
                     calls.push_back("fetch " + std::to_string(t->serial));
                   },
                   2);
  // Starting objects pass through OnPush as well, so they wait in the same state as returned ones.
  EXPECT_EQ(calls, (std::vector<std::string>{"push 1", "push 2"}));
  calls.clear();
  Thing* a = pool.Fetch();
  EXPECT_TRUE(a->active);
  pool.Push(a);
  pool.Push(a);  // not handed out any more: no second OnPush
  Thing stranger;
  pool.Push(&stranger);
  EXPECT_EQ(calls, (std::vector<std::string>{"fetch 1", "push 1"}));
  EXPECT_FALSE(a->active);
  // Object 1 went back behind object 2, which has waited since the start.
  EXPECT_EQ(pool.Fetch()->serial, 2);  // oldest available first
}

}  // namespace
}  // namespace game
