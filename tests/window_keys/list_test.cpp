// The list pane: the chat groups and the yard row, the timetable with its quiet fold, and
// rows drawn from what a yard names.
#include <gtest/gtest.h>

#include "window_keys/sample.h"

namespace window::test {
namespace {

using S = model::Selected;

class List : public OnSample {
 protected:
  std::vector<std::string> texts_in(std::string_view id) {
    std::vector<std::string> out;
    std::function<void(const kit::Node&)> walk = [&](const kit::Node& n) {
      if (n.kind == kit::Node::Kind::Text) out.push_back(n.content);
      for (const auto& c : n.children) walk(c);
    };
    if (const kit::Node* n = win().find(id)) walk(*n);
    return out;
  }
  bool shows(std::string_view text) {
    auto all = texts_in("list");
    return std::find(all.begin(), all.end(), text) != all.end();
  }
};

TEST_F(List, ChatShowsItsGroupsThenTheYardRow) {
  open_sample();
  EXPECT_TRUE(shows("This yard's crew"));
  EXPECT_TRUE(shows("Yard"));
  EXPECT_NE(win().find("row yard"), nullptr);
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.view.list_scroll.scroll_to_end();
    cx.notify();
  });
  EXPECT_TRUE(driver->click("row yard"));
  EXPECT_EQ(*selected(), S(S::Yard{}));
  EXPECT_FALSE(shows("This yard has no crew yet, and no linked yard exposes anyone to it."));
}

TEST_F(List, AYardWithNobodyShowsItsSentenceAndTheYardRow) {
  serve_ann(*yard);
  yard->result("Crew", "[]");
  yard->result("Users", "[]");
  input::bind_keys(driver->app());
  bind_keys(driver->app());
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  driver->run_until_parked();
  // The operator is listed among the people whenever the window knows who they are.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model->users.clear();
    cx.notify();
  });
  EXPECT_TRUE(shows("This yard has no crew yet, and no linked yard exposes anyone to it."));
  EXPECT_FALSE(shows("This yard's crew"));
  EXPECT_FALSE(shows("People"));
  EXPECT_NE(win().find("row yard"), nullptr);
}

TEST_F(List, APartyNamedYardKeepsItsOwnRowAndItsNameIsDrawnPlain) {
  serve_ann(*yard);
  yard->result("Crew",
               R"([{"name":"yard","state":"running","status":"idle"},)"
               R"({"name":"c\u202ey\u0007","state":"running","status":"working"}])");
  input::bind_keys(driver->app());
  bind_keys(driver->app());
  open(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  driver->run_until_parked();
  ASSERT_NE(win().find("row yard party"), nullptr);
  ASSERT_NE(win().find("row yard"), nullptr);
  EXPECT_TRUE(driver->hover("row yard party"));
  EXPECT_TRUE(driver->click("row yard party"));
  EXPECT_EQ(*selected(), S(S::Conversation{"yard"}));
  EXPECT_TRUE(driver->click("row yard"));
  EXPECT_EQ(*selected(), S(S::Yard{}));
  // The row keeps the yard's name as its key; what is drawn of it is filtered.
  ASSERT_NE(win().find("row c\u202ey\a"), nullptr);
  EXPECT_TRUE(shows("cy"));
}

TEST_F(List, TheTimetableFoldsItsQuietLines) {
  write_settings(R"({"modes":{"this machine":"timetable"}})");
  open_sample();
  EXPECT_TRUE(shows("Timetable"));
  const auto quiet = st().shown_yard().model->quiet_rows();
  if (quiet.empty()) GTEST_SKIP() << "the sample has no quiet line";
  const std::string n = std::to_string(quiet.size());
  EXPECT_TRUE(shows("▸ Quiet · " + n));
  EXPECT_EQ(win().find("row " + quiet.front().name), nullptr);
  EXPECT_TRUE(driver->click("quiet"));
  EXPECT_TRUE(shows("▾ Quiet · " + n));
  EXPECT_NE(win().find("row " + quiet.front().name), nullptr);
}

}  // namespace
}  // namespace window::test
