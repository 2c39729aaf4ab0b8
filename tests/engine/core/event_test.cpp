// The one event type: listeners in order, and what a listener that changes the list during a
// dispatch sees.
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(EventTest, ListenersRunInTheOrderTheyWereAddedWithTheArguments) {
  eng::Event<int, const std::string&> e;
  std::vector<std::string> seen;
  e.addListener([&](int n, const std::string& s) { seen.push_back("a" + std::to_string(n) + s); });
  const int b = e.addListener([&](int n, const std::string& s) { seen.push_back("b" + std::to_string(n) + s); });
  e.invoke(1, "x");
  e.removeListener(b);
  e.invoke(2, "y");
  EXPECT_EQ(seen, (std::vector<std::string>{"a1x", "b1x", "a2y"}));
  EXPECT_EQ(e.listenerCount(), 1);
}

TEST(EventTest, RaisingWithoutListenersDoesNothing) {
  eng::Event<> e;
  e.invoke();
  EXPECT_FALSE(e.hasListeners());
}

// Who removes whom during a dispatch: the removed listener is not called later in it, whether
// it comes after the remover or is the remover itself; one already called stays called.
struct RemovalCase {
  const char* name;
  int remover;  // index of the listener that removes
  int removed;  // index of the listener it removes
  std::vector<int> firstDispatch;
  std::vector<int> secondDispatch;
};

class EventRemovalTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(EventRemovalTest, ARemovedListenerIsNotCalledLaterInTheDispatch) {
  const RemovalCase& c = GetParam();
  eng::Event<> e;
  std::vector<int> seen;
  int ids[3] = {0, 0, 0};
  bool done = false;
  for (int i = 0; i < 3; ++i)
    ids[i] = e.addListener([&, i] {
      seen.push_back(i);
      if (i == c.remover && !done) {
        done = true;
        e.removeListener(ids[c.removed]);
      }
    });
  e.invoke();
  EXPECT_EQ(seen, c.firstDispatch);
  seen.clear();
  e.invoke();
  EXPECT_EQ(seen, c.secondDispatch);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventRemovalTest,
                         ::testing::Values(RemovalCase{"LaterOne", 0, 2, {0, 1}, {0, 1}},
                                           RemovalCase{"NextOne", 1, 2, {0, 1}, {0, 1}},
                                           RemovalCase{"Itself", 1, 1, {0, 1, 2}, {0, 2}},
                                           RemovalCase{"EarlierOne", 2, 0, {0, 1, 2}, {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventTest, ARemovedOnlyListenerIsNotCalledByTheSameDispatchAgain) {
  eng::Event<> e;
  int calls = 0;
  int id = 0;
  id = e.addListener([&] {
    ++calls;
    e.removeListener(id);
  });
  e.invoke();
  e.invoke();
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, ClearingDuringADispatchStopsIt) {
  eng::Event<> e;
  std::vector<int> seen;
  e.addListener([&] {
    seen.push_back(0);
    e.removeAllListeners();
  });
  e.addListener([&] { seen.push_back(1); });
  e.invoke();
  EXPECT_EQ(seen, std::vector<int>{0});
}

TEST(EventTest, AListenerAddedDuringADispatchIsFirstCalledByTheNext) {
  eng::Event<> e;
  std::vector<std::string> seen;
  bool added = false;
  e.addListener([&] {
    seen.push_back("first");
    if (!added) {
      added = true;
      e.addListener([&] { seen.push_back("added"); });
    }
  });
  e.invoke();
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  e.invoke();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "first", "added"}));
}

// A listener that destroys the event's owner (a button that closes its own popup): the rest of
// the dispatch calls nobody and touches nothing freed.
TEST(EventTest, DestroyingTheEventDuringADispatchCallsNoOneElse) {
  auto e = std::make_unique<eng::Event<>>();
  std::vector<int> seen;
  e->addListener([&] {
    seen.push_back(0);
    e.reset();
  });
  e->addListener([&] { seen.push_back(1); });
  e->invoke();
  EXPECT_EQ(seen, std::vector<int>{0});
  EXPECT_EQ(e, nullptr);
}

}  // namespace
