/*
 * Pins down the calling rules of Event, what LogCapture collects and the name carried by
 * ArgumentNullError. Handlers append to a list or add to a counter, so the checks see the exact
 * order and number of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

using engine::Event;

TEST(Event, RaisesInOrderAndOnlyWithSubscribers) {
  Event<int> ev;
  EXPECT_FALSE(ev.HasSubscribers());
  ev.Invoke(1);  // nobody listening: nothing happens
  std::vector<std::string> calls;
  ev.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  ev += [&](int v) { calls.push_back("b" + std::to_string(v)); };
  ev.Invoke(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
}

TEST(Event, HandlersMayRemoveThemselvesAndOthersWhileRaised) {
  Event<> ev;
  std::vector<std::string> calls;
  engine::SubscriptionId second = 0, selfId = 0;
  // The handler needs its own id, known only once Add returns, hence the capture by reference. In
  // the first raise second is removed before its turn and late is added too late to run; the next
  // raise calls third, then late.
  selfId = ev.Add([&] {
    calls.push_back("first");
    ev.Remove(selfId);
    ev.Remove(second);
    ev.Add([&] { calls.push_back("late"); });
  });
  second = ev.Add([&] { calls.push_back("second"); });
  ev.Add([&] { calls.push_back("third"); });
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
}

TEST(Event, RemoveAllByOwner) {
  Event<> ev;
  int owner = 0, calls = 0;
  ev.Add([&] { ++calls; }, &owner);
  ev.Add([&] { ++calls; }, &owner);
  ev.Add([&] { calls += 10; });
  // The owner is matched by address. The result 10 means just the ownerless handler ran; with all
  // three it would be 12.
  ev.RemoveAll(&owner);
  ev.Invoke();
  EXPECT_EQ(calls, 10);
}

TEST(Log, CaptureSeesLinesByLevel) {
  engine::LogCapture capture;
  engine::Log::Info("Turn: 1");
  engine::Log::WarningF("Position mistamch {0} : {1}", 3, 4);
  engine::Log::Error("boom");
  EXPECT_TRUE(capture.Contains("Turn: 1"));
  EXPECT_TRUE(capture.Contains("Position mistamch 3 : 4"));
  EXPECT_EQ(capture.Texts(engine::LogLevel::Error), std::vector<std::string>{"boom"});
}

TEST(Errors, ArgumentNullNamesTheArgument) {
  try {
    throw engine::ArgumentNullError("callback");
  } catch (const engine::ArgumentNullError& e) {
    EXPECT_EQ(e.ParamName(), "callback");
    EXPECT_NE(std::string(e.what()).find("callback"), std::string::npos);
  }
}
