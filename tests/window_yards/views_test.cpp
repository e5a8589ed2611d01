// The yard views on their drawn trees: the cards with their menus, rename form and start at
// login, the yard page, the away view and the status row's buttons.
#include "window_yards/fixture.h"

#include "window/keys/actions.h"

namespace window::test {
namespace {

using A = state::Adding;

class Views : public Yards {
 protected:
  const theme::Palette& p = theme::Palette::light();

  void one_yard(const std::string& yards_json, const std::string& open) {
    serve_ann(*yard);
    write_settings(R"({"yards":[)" + yards_json + R"(],"open":")" + open + R"("})");
    open_yards(yard->server().socket_path());
  }
  // Flattened after the update that drew it, as the window lays out a list's items.
  template <class Draw>
  std::vector<std::string> drawn(Draw draw) {
    std::optional<kit::Node> tree;
    w.update([&](Cabwright& c, Cabwright::Cx& cx) { tree = draw(c, cx); });
    return flat(*tree);
  }
  std::vector<std::string> card(const std::string& name) {
    return drawn([&](Cabwright& c, Cabwright::Cx& cx) { return c.yard_card(*c.settings.yard(name), p, cx); });
  }
  std::vector<std::string> away() {
    return drawn([&](Cabwright& c, Cabwright::Cx& cx) { return c.away(p, driver->window(), cx); });
  }
  // Draws with `draw` and clicks the element of the id in the drawn tree, as the window does
  // after the update that drew it; false when there is no such element.
  template <class Draw>
  bool click_in(Draw draw, const std::string& id) {
    std::optional<kit::Node> tree;
    w.update([&](Cabwright& c, Cabwright::Cx& cx) { tree = draw(c, cx); });
    const kit::Node* n = find_id(*tree, id);
    if (n == nullptr || !n->extras || !n->extras->click) return false;
    n->extras->click(kit::ClickEvent{}, driver->window(), driver->app());
    driver->run_until_parked();
    return true;
  }
  static const kit::Node* find_id(const kit::Node& n, const std::string& id) {
    if (n.id == id) return &n;
    for (const auto& c : n.children) {
      if (const auto* f = find_id(c, id)) return f;
    }
    return nullptr;
  }
  static bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
  }
};

TEST_F(Views, TheOnlyYardOfThisMachineOpen) {
  one_yard(R"({"name":"this machine"})", "this machine");
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  const auto lines = card("this machine");
  EXPECT_TRUE(has(lines, "'this machine'"));
  EXPECT_TRUE(has(lines, "'local · open'"));
  EXPECT_TRUE(has(lines, "'by this run's socket'"));
  EXPECT_TRUE(has(lines, "'nothing waiting'"));
  EXPECT_TRUE(has(lines, "yard menu this machine"));
  EXPECT_FALSE(has(lines, "yard open this machine"));
  EXPECT_FALSE(contains(lines, "yard pair this"));
  EXPECT_TRUE(has(lines, "login block"));
  EXPECT_TRUE(has(lines, "'asking shuntr what starts at login…'") || has(lines, "'shuntr could not be read.'"));
}

TEST_F(Views, TheOpenYardInTroubleOffersToStartWithLogin) {
  one_yard(R"({"name":"this machine"})", "this machine");
  act([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().trouble = "The yard does not answer.";
    c.shown_yard().trouble_kind = state::Retried;
    c.status_words["this machine"] = "refused";
    c.shuntr_status = setup::Status{};
    c.shuntr_status->daemon.service.supported = true;
  });
  const auto lines = card("this machine");
  EXPECT_TRUE(has(lines, "'local · not reached: refused'"));
  EXPECT_FALSE(has(lines, "yard waits this machine"));
  EXPECT_TRUE(has(lines, "login off"));
  EXPECT_TRUE(has(lines, "login on"));
  EXPECT_TRUE(has(lines, "'the yard's daemon and drovr's shared server start at login; switching on starts the yard now as "
                         "well'"));
  // With the daemon's service installed and a foreign login service, the switch reads on.
  act([](Cabwright& c, Cabwright::Cx&) {
    c.shuntr_status->daemon.service.installed = true;
    c.shuntr_status->drovr_login_service.foreign = {"other"};
  });
  EXPECT_TRUE(has(card("this machine"), "'the yard's daemon and drovr's shared server start at login'"));
}

TEST_F(Views, KindsOfYardMenusAndButtons) {
  one_yard(R"({"name":"here"},{"name":"far","address":"https://far.example","token_file":"far.token"},)"
           R"({"name":"own","address":"https://edge.example","token_file":"own.token","session_file":"own.session",)"
           R"("account":"ann@example.test"},)"
           R"({"name":"club","address":"https://edge.example","token_file":"club.token","session_file":"club.session",)"
           R"("handle":"ann","edge_yard":"bo/club"})",
           "here");
  struct Case {
    std::string name, reach;
    std::vector<std::string> items, missing;
  };
  const Case cases[] = {
      {"far", "'https://far.example'", {"yard again far", "yard rename far", "yard remove far"}, {"yard sign in far"}},
      {"own",
       "'https://edge.example · signed in as ann@example.test'",
       {"yard again own", "yard sign in own", "yard rename own", "yard remove own"},
       {}},
      {"club", "'https://edge.example'", {"yard sign in club", "yard rename club", "yard pair this club"},
       {"yard again club"}},
  };
  for (const auto& c : cases) {
    act([&](Cabwright& w, Cabwright::Cx& cx) { w.toggle_menu(c.name, cx); });
    const auto lines = card(c.name);
    EXPECT_TRUE(has(lines, "yard open " + c.name)) << c.name;
    EXPECT_TRUE(has(lines, c.reach)) << c.name;
    for (const auto& i : c.items) EXPECT_TRUE(has(lines, i)) << i;
    for (const auto& i : c.missing) EXPECT_FALSE(has(lines, i)) << i;
  }
  EXPECT_TRUE(has(card("club"), "'club — member of bo's yard'"));
  // One menu at a time: the last opened.
  EXPECT_FALSE(has(card("own"), "yard menu list own"));
  EXPECT_TRUE(has(card("club"), "yard menu list club"));
}

TEST_F(Views, TheRenameFormFollowsTheMenu) {
  one_yard(R"({"name":"here"},{"name":"there","socket":"/tmp/there/yard.sock"})", "here");
  on_window([](Cabwright& c, kit::Window& win, Cabwright::Cx& cx) {
    c.rename_start("there", win, cx);
    c.toggle_menu("there", cx);
  });
  const auto lines = card("there");
  const auto menu = std::find(lines.begin(), lines.end(), "yard menu list there");
  const auto form = std::find(lines.begin(), lines.end(), "'another name for there'");
  ASSERT_NE(menu, lines.end());
  ASSERT_NE(form, lines.end());
  EXPECT_LT(menu, form);
  EXPECT_TRUE(has(lines, "yard rename save"));
  EXPECT_TRUE(has(lines, "'/tmp/there/yard.sock'"));
  EXPECT_FALSE(has(lines, "login block")) << "not the open yard";
}

TEST_F(Views, PairThisDeviceWhileASignInRunsDoesNothing) {
  one_yard(R"({"name":"here"},{"name":"club","address":"https://edge.example","token_file":"club.token",)"
           R"("session_file":"club.session","handle":"ann","edge_yard":"bo/club"})",
           "here");
  auto club = [&](Cabwright& c, Cabwright::Cx& cx) { return c.yard_card(*c.settings.yard("club"), p, cx); };
  act([](Cabwright& c, Cabwright::Cx&) { c.signing_in = true; });
  ASSERT_TRUE(click_in(club, "yard pair this club"));
  EXPECT_FALSE(st().adding);
  EXPECT_FALSE(st().pairing);
  // Once nothing runs it opens the pair form and asks the edge, which refuses at once here:
  // the session file was never written.
  act([](Cabwright& c, Cabwright::Cx&) { c.signing_in = false; });
  ASSERT_TRUE(click_in(club, "yard pair this club"));
  EXPECT_EQ(st().adding, (A{A::Pair{"club"}}));
  ASSERT_TRUE(st().yard_message);
  EXPECT_NE(st().yard_message->find("club.session"), std::string::npos) << *st().yard_message;
}

TEST_F(Views, TheYardPage) {
  serve_ann(*yard);
  yard->result("UserNotifications",
               R"({"notifications":[{"seq":3,"at":"2026-12-27T10:00:00Z","bead":"b-1","text":"built","read":true},)"
               R"({"seq":4,"at":"2026-12-27T11:00:00Z","text":"failed\u001b[0m","read":false}]})");
  write_settings(R"({"yards":[{"name":"here"}],"open":"here"})");
  open_yards(yard->server().socket_path());
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  const auto lines = drawn(
      [&](Cabwright& c, Cabwright::Cx& cx) { return c.talk_yard(*c.shown_yard().model, p, driver->window(), cx); });
  EXPECT_TRUE(has(lines, "mark all read"));
  EXPECT_TRUE(has(lines, "'mark 1 read (X)'"));
  EXPECT_TRUE(has(lines, "'b-1'"));
  EXPECT_TRUE(has(lines, "'failed[0m'")) << "a yard's text is drawn plain";
  const auto first = std::find(lines.begin(), lines.end(), "notice 3");
  const auto second = std::find(lines.begin(), lines.end(), "notice 4");
  EXPECT_LT(first, second);
  EXPECT_FALSE(has(lines, "'No notices. The yard reports here what you subscribe to.'"));
  // A hook delivery's file and the yard's own mail are drawn as the conversation screen
  // draws a file and a letter, in the one list by sequence number.
  // Changes of the model, told as the change cycle tells them.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    cx.notify();
    c.shown_yard().model->notifications[1].kind = "hook";
    api::BlobRef log;
    log.hash = "ff01";
    log.type = "text/plain";
    log.bytes = 3;
    log.name = "log.txt";
    c.shown_yard().model->deliveries[4] = {log};
    c.shown_yard().model->mail["yard"] = {
        api::Letter{.seq = 5, .at = "2026-12-27T12:00:00Z", .from = "yard", .to = "ann", .text = "from the yard"}};
  });
  const auto mixed = drawn(
      [&](Cabwright& c, Cabwright::Cx& cx) { return c.talk_yard(*c.shown_yard().model, p, driver->window(), cx); });
  const auto file = std::find(mixed.begin(), mixed.end(), "file ff01");
  const auto letter = std::find(mixed.begin(), mixed.end(), "entry 5");
  ASSERT_NE(file, mixed.end()) << "the delivered file's row";
  ASSERT_NE(letter, mixed.end()) << "the yard's letter";
  EXPECT_LT(std::find(mixed.begin(), mixed.end(), "notice 4"), file);
  EXPECT_LT(file, letter);
  EXPECT_TRUE(has(mixed, "head 5")) << "the letter with its head";
  EXPECT_TRUE(has(mixed, "body 5"));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    cx.notify();
    c.shown_yard().model->notifications.clear();
    c.shown_yard().model->mail.clear();
  });
  const auto empty = drawn(
      [&](Cabwright& c, Cabwright::Cx& cx) { return c.talk_yard(*c.shown_yard().model, p, driver->window(), cx); });
  EXPECT_TRUE(has(empty, "'No notices. The yard reports here what you subscribe to.'"));
  EXPECT_FALSE(has(empty, "mark all read"));
}

TEST_F(Views, AwayAtThisMachinesUsualSocketOffersASetUp) {
  // The usual socket, written with doubled and trailing separators, where nothing answers.
  const std::string usual = (home / "nothing" / "yard.sock").native();
  write_settings(R"({"yards":[{"name":"here","socket":")" + (home / "nothing").native() + R"(//yard.sock"}],"open":"here"})");
  open_yards(usual);
  ASSERT_TRUE(until([](const Cabwright& c) { return c.status_words.count("here") > 0; }));
  EXPECT_TRUE(st().sets_up_here());
  auto lines = away();
  EXPECT_TRUE(has(lines, "'No yard has been made here yet — set one up.'"));
  EXPECT_TRUE(has(lines, "'▸ details'"));
  EXPECT_FALSE(contains(lines, "The socket: ")) << "folded";
  EXPECT_TRUE(has(lines, "way here"));
  for (const char* way : {"way near", "way far", "way hosted"}) EXPECT_TRUE(has(lines, way));
  EXPECT_TRUE(has(lines, "'cabwright tries again, waiting longer between tries.'"));
  EXPECT_TRUE(has(lines, "'here · " + st().status_words.at("here") + "'"));
  ASSERT_TRUE(click_in([&](Cabwright& c, Cabwright::Cx& cx) { return c.away(p, driver->window(), cx); }, "away details"));
  ASSERT_TRUE(st().away_details);
  lines = away();
  EXPECT_TRUE(contains(lines, "'The socket: " + (home / "nothing").native()));
  // Enter folds them and opens them again; with nothing to fold it is left to others.
  window::bind_keys(driver->app());
  EXPECT_TRUE(driver->press("enter"));
  EXPECT_FALSE(st().away_details);
  EXPECT_TRUE(driver->press("enter"));
  EXPECT_TRUE(st().away_details);
  // Once the switcher read a status, the yard exists here and is only stopped.
  act([](Cabwright& c, Cabwright::Cx&) { c.shuntr_status = setup::Status{}; });
  EXPECT_FALSE(st().sets_up_here());
  EXPECT_FALSE(driver->press("enter"));
  EXPECT_TRUE(st().away_details);
  lines = away();
  EXPECT_TRUE(has(lines, "'This yard is stopped. Start it with Start, at the top of the list.'"));
  EXPECT_TRUE(contains(lines, "'The socket: " + (home / "nothing").native()));
  EXPECT_FALSE(has(lines, "way here"));
}

TEST_F(Views, AwayFromAYardThatNoLongerLetsThisDeviceIn) {
  one_yard(R"({"name":"here"},{"name":"far","address":"https://far.example","token_file":"/nowhere/far.token"})",
           "here");
  act([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().trouble = "The yard no longer lets this device in.";
    c.shown_yard().trouble_kind = state::NotLetIn;
    c.status_words["here"] = "pair again";
  });
  auto lines = away();
  EXPECT_TRUE(has(lines, "'here · pair again'"));
  EXPECT_TRUE(has(lines, "'cabwright does not ask again until this device has a token again.'"));
  EXPECT_FALSE(has(lines, "pair again")) << "reached by a socket: no pairing";
  EXPECT_FALSE(has(lines, "sign in again"));
  // A yard that could not be opened: no route, and it is not tried again.
  act([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().client.reset();
    c.shown_yard().trouble_kind = state::NoTrouble;
    c.status_words["here"] = "cannot be opened";
  });
  lines = away();
  EXPECT_FALSE(contains(lines, "The socket: "));
  EXPECT_TRUE(has(lines, "'cabwright does not try again: the switcher opens another yard, and so do the settings.'"));
}

TEST_F(Views, AQuietAwayViewWhileTheFormIsOpen) {
  one_yard(R"({"name":"here"})", "here");
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  act([](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().trouble = "The yard does not answer.";
    c.answered_while_adding = true;
    c.adding = A{A::Far{}};
  });
  const auto lines = away();
  EXPECT_TRUE(has(lines, "'This yard answers again: esc opens it.'"));
  EXPECT_FALSE(contains(lines, "away title"));
  EXPECT_FALSE(has(lines, "away why"));
  EXPECT_FALSE(has(lines, "away details"));
  EXPECT_TRUE(has(lines, "way far"));
}

TEST_F(Views, TheSwitcherRows) {
  auto far = support::FakeYard::socket();
  serve_ann(*far);
  serve_ann(*yard);
  std::vector<std::string> yards{socket_yard("here", yard->server().socket_path())};
  yards.push_back(R"({"name":"club","address":"https://edge.example","token_file":"c.token","session_file":"c.session","account":"a@x"})");
  yards.push_back(R"({"name":"far","address":"https://far.example","token_file":"f.token"})");
  for (int i = 0; i < 9; ++i) yards.push_back(socket_yard("y" + std::to_string(i), "/nowhere/" + std::to_string(i) + ".sock"));
  write_settings(settings_of(yards, "here"));
  refuse_threads = true;
  open_yards("/nowhere/yard.sock");
  act([](Cabwright& c, Cabwright::Cx&) {
    c.status_words["club"] = "sign in again";
    c.status_words["far"] = "slow";
    c.status_words["y0"] = "refused";
  });
  on_window([](Cabwright& c, kit::Window& win, Cabwright::Cx& cx) { c.toggle_switcher(win, cx); });
  const auto lines = drawn([&](Cabwright& c, Cabwright::Cx& cx) { return c.switcher(p, driver->window(), cx); });
  EXPECT_TRUE(has(lines, "switch sign in club"));
  EXPECT_TRUE(has(lines, "switch again far"));
  EXPECT_FALSE(has(lines, "switch again y0")) << "a local yard has no button";
  EXPECT_TRUE(has(lines, "'not reached: slow'"));
  EXPECT_TRUE(has(lines, "'ctrl+9'"));
  EXPECT_FALSE(has(lines, "'ctrl+10'"));
  EXPECT_TRUE(has(lines, "switch add"));
  ASSERT_TRUE(click_in([&](Cabwright& c, Cabwright::Cx& cx) { return c.switcher(p, driver->window(), cx); }, "switch add"));
  EXPECT_FALSE(st().switcher_at);
  EXPECT_EQ(st().settings.section, settings::Section::Yards);
}

}  // namespace
}  // namespace window::test
