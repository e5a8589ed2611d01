#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/listeners.h"

namespace {

// A listener may drop another or add one while it is called: the dropped one is not called
// again, the added one only from the next call on.
TEST(Listeners, ACallGoesOverTheListAsItStoodAndSkipsTheDropped) {
  kit::Listeners<const std::string&> list;
  std::vector<std::string> heard;
  kit::Subscription later, added;
  bool adding = true;
  auto first = list.add([&](const std::string& w) {
    heard.push_back("first " + w);
    later.reset();
    if (std::exchange(adding, false)) added = list.add([&](const std::string& v) { heard.push_back("added " + v); });
  });
  later = list.add([&](const std::string& w) { heard.push_back("later " + w); });

  EXPECT_EQ(list.call("a"), 1u);
  EXPECT_EQ(list.call("b"), 2u);
  EXPECT_EQ(heard, (std::vector<std::string>{"first a", "first b", "added b"}));

  first.reset();
  added.reset();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.call("c"), 0u);
}

TEST(Listeners, ADetachedListenerStaysAndADroppedOneGoesOnItsOwn) {
  kit::Listeners<> list;
  int calls = 0;
  list.add([&] { ++calls; }).detach();
  { auto gone = list.add([&] { calls += 10; }); }
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(list.call(), 1u);
  EXPECT_EQ(calls, 1);
}

}  // namespace
