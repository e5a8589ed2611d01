// The frame's drawing and hooks: the root's one key context, the band of the list, what
// stands in the central area, the notice line, the badge and tray after every change, the
// close rule, and the input lines' observers.
#include "window_frame/frame.h"

#include "window/state/counts.h"

namespace window::test {
namespace {

using model::Selected;

TEST_F(Frame, TheRootCarriesOneKeyContextChosenForEachDraw) {
  open_frame();
  struct Case {
    const char* what;
    std::function<void(Cabwright&, kit::Window&)> set;
    const char* context;
  };
  const std::vector<Case> cases = {
      {"nothing open", [](Cabwright&, kit::Window&) {}, "CabwrightNoLine"},
      {"the switcher", [](Cabwright& c, kit::Window&) { c.switcher_at = 0; }, "CabwrightSwitch"},
      {"the switcher over the settings",
       [](Cabwright& c, kit::Window&) {
         c.switcher_at = 0;
         c.settings_open = true;
       },
       "CabwrightSwitch"},
      {"the settings panel", [](Cabwright& c, kit::Window&) { c.settings_open = true; }, "Cabwright"},
      {"the about card", [](Cabwright& c, kit::Window&) { c.layers.about = state::About{}; }, "Cabwright"},
      {"the session screen", [](Cabwright& c, kit::Window&) { c.layers.screen_open = screen::ScreenOpen{"cy"}; },
       "Cabwright"},
      {"the stop question", [](Cabwright& c, kit::Window&) { c.stop_question = setup::Down{}; }, "Cabwright"},
      {"the image", [](Cabwright& c, kit::Window&) { c.layers.image_open = rail::ImageOpen{"h"}; }, "Cabwright"},
      {"the away view",
       [](Cabwright& c, kit::Window&) {
         c.shown_yard().model.reset();
         c.shown_yard().trouble = "the yard does not answer";
       },
       "Cabwright"},
      {"a conversation",
       [](Cabwright& c, kit::Window&) { c.shown_yard().model->selected = Selected::Conversation{"cy"}; }, "Cabwright"},
      {"the filter line has the focus",
       [](Cabwright& c, kit::Window& w) { w.focus(c.decisions.decided_filter.read().focus); }, "Cabwright"},
      {"the device line has the focus",
       [](Cabwright& c, kit::Window& w) { w.focus(c.decisions.phone_name.read().focus); }, "Cabwright"},
      {"a decision and the words line",
       [](Cabwright& c, kit::Window& w) {
         c.shown_yard().model->selected = Selected::Decision{"b-1"};
         w.focus(c.words.read().focus);
       },
       "Cabwright"},
      {"a decided ask and the type-back line",
       [](Cabwright& c, kit::Window& w) {
         c.shown_yard().model->selected = Selected::Decided{"b-1", 1};
         w.focus(c.decisions.typeback_line.read().focus);
       },
       "Cabwright"},
      {"a decision, the window's own focus",
       [](Cabwright& c, kit::Window& w) {
         c.shown_yard().model->selected = Selected::Decision{"b-1"};
         w.focus(c.focus);
       },
       "CabwrightNoLine"},
      {"the yard's row and the words line",
       [](Cabwright& c, kit::Window& w) {
         c.shown_yard().model->selected = Selected::Yard{};
         w.focus(c.words.read().focus);
       },
       "CabwrightNoLine"},
  };
  for (const auto& k : cases) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().model = model_with(0, 1);
      c.shown_yard().trouble.reset();
      c.settings_open = false;
      c.switcher_at.reset();
      c.layers.about.reset();
      c.layers.screen_open.reset();
      c.stop_question.reset();
      c.layers.image_open.reset();
      win().focus(c.focus);
      k.set(c, win());
      cx.notify();
    });
    EXPECT_EQ(context(), k.context) << k.what;
  }
}

TEST_F(Frame, TheStripMovesTheWindowOnlyWhereItCan) {
  open_frame();
  EXPECT_TRUE(st().strip_draggable(win()));
  driver->set_full_screen(true);
  driver->run_until_parked();
  EXPECT_FALSE(st().strip_draggable(win())) << "full screen: no band, no drag";

  w = {};
  driver = std::make_unique<kit::Driver>();
  open_frame([](firstrun::Means& m) { m.gesture = nullptr; });
  EXPECT_FALSE(st().strip_draggable(win())) << "without the means to move the window";
}

TEST_F(Frame, TheCentralAreaIsTheSettingsTheAwayViewOrTheYardsPanes) {
  open_frame();
  struct Case {
    const char* what;
    std::function<void(Cabwright&)> set;
    std::string drawn;
  };
  const std::vector<Case> cases = {
      {"a yard with a model", [](Cabwright& c) { c.shown_yard().model = model_with(0, 0); }, "list, talk column"},
      {"before the first read", [](Cabwright& c) { c.shown_yard().model.reset(); }, "list, talk column"},
      {"trouble before the first read",
       [](Cabwright& c) {
         c.shown_yard().model.reset();
         c.shown_yard().trouble = "the yard does not answer";
       },
       "away"},
      {"trouble, followed, with a model",
       [](Cabwright& c) {
         c.shown_yard().model = model_with(0, 0);
         c.shown_yard().trouble = "the yard does not answer";
         c.shown_yard().trouble_kind = state::Retried;
       },
       "list, talk column"},
      {"no longer let in",
       [](Cabwright& c) {
         c.shown_yard().model = model_with(0, 0);
         c.shown_yard().trouble = "pair again";
         c.shown_yard().trouble_kind = state::NotLetIn;
       },
       "away"},
      {"the settings over trouble",
       [](Cabwright& c) {
         c.shown_yard().model.reset();
         c.shown_yard().trouble = "the yard does not answer";
         c.settings_open = true;
       },
       ""},
  };
  for (const auto& k : cases) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().trouble.reset();
      c.shown_yard().trouble_kind = state::NoTrouble;
      c.settings_open = false;
      k.set(c);
      cx.notify();
    });
    std::string out;
    for (const char* id : {"list", "talk column", "away"}) {
      if (drawn(id)) out += std::string(out.empty() ? "" : ", ") + id;
    }
    EXPECT_EQ(out, k.drawn) << k.what;
    EXPECT_TRUE(drawn("title strip") && drawn("yard chip") && drawn("app menu") && drawn("rail")) << k.what;
  }
}

TEST_F(Frame, AKeptPaneDistanceWhoseRowNeverComesIsDroppedAfterOneMoreFrame) {
  open_frame();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    // A row that is not the one selected: its content never comes.
    c.view.pending_restore = std::pair{model::Selected{model::Selected::Arrivals{}}, 120.0f};
    c.view.restore_tried = false;
    cx.notify();
  });
  EXPECT_FALSE(st().view.pending_restore) << "the window stopped asking for frames";
  EXPECT_FALSE(st().view.restore_tried);
}

TEST_F(Frame, TheNoticeStandsAtTheTalkColumnsFootBesideAnOpenDrawer) {
  open_frame();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    c.shown_yard().model->notice = "not sent: the\x07 yard refused it";
    c.drawer_bead = "b-7";
    cx.notify();
  });
  const auto notice = driver->bounds("notice");
  const auto drawer = driver->bounds("drawer");
  const auto talk = driver->bounds("talk column");
  ASSERT_TRUE(notice && drawer && talk) << win().dump();
  EXPECT_LE(notice->right(), drawer->x);
  EXPECT_GE(notice->y, talk->y + talk->h - 40);
  EXPECT_EQ(text_of("notice"), "not sent: the yard refused it") << "through the filter";
  EXPECT_TRUE(drawn("drawer open") && drawn("drawer close"));
  ASSERT_TRUE(driver->click("drawer close"));
  EXPECT_FALSE(st().drawer_bead);
  EXPECT_FALSE(drawn("drawer"));
}

TEST_F(Frame, TheBadgeSumsUnreadLettersAndDecisionsOfEveryYardWithAModel) {
  open_frame();
  badges.clear();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(2, 1, 4);
    c.shown_yard().model->unseen_beads = {"b-9"};
    c.open_yards["far"].model = model_with(0, 3, 2);
    c.open_yards["not read"];
    cx.notify();
  });
  EXPECT_EQ(badges, (std::vector<std::uint64_t>{6})) << "notices and changed beads count nothing";
  EXPECT_EQ(st().badge_count, 6u);
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.open_yards["not read"].model = model_with(1, 0);
    cx.notify();
  });
  EXPECT_EQ(badges.back(), 7u) << "a held yard counts once it has been read";
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    std::erase_if(c.open_yards, [&c](const auto& y) { return y.first != c.yard_name; });
    cx.notify();
  });
  act([](Cabwright&, Cabwright::Cx& cx) { cx.notify(); });
  EXPECT_EQ(badges, (std::vector<std::uint64_t>{6, 7, 0})) << "cleared once, then left alone";
}

TEST_F(Frame, TheTrayShowsTheCountAndEachListedYardWhileItIsOn) {
  write_settings(R"({"yards":[{"name":"near","socket":"/nowhere/a.sock"},{"name":"R&D","socket":"/nowhere/b.sock"}],)"
                 R"("open":"near"})");
  open_frame();
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(1, 1);
    c.status_words["R&D"] = "cannot be opened";
    cx.notify();
  });
  ASSERT_FALSE(tray_told->said.empty());
  ASSERT_TRUE(tray_told->said.back());
  EXPECT_EQ(tray_told->said.back()->title, "2");
  EXPECT_EQ(tray_told->said.back()->rows,
            (std::vector<tray::Row>{{"near: 1 mail \xc2\xb7 1 decision", "near"},
                                    {"R&D: not reached: cannot be opened", "R&D"}}));
  const std::size_t told = tray_told->said.size();
  act([](Cabwright&, Cabwright::Cx& cx) { cx.notify(); });
  EXPECT_EQ(tray_told->said.size(), told) << "the same said twice changes nothing";

  act([](Cabwright& c, Cabwright::Cx& cx) {
    settings::Settings next = c.settings;
    next.menu_bar = false;
    next.tray = theme::Look::Light;
    c.set(std::move(next), cx);
  });
  EXPECT_FALSE(tray_told->said.back()) << "off: the item goes";
  EXPECT_EQ(tray_told->marks, (std::vector<theme::Look>{theme::Look::Light}));
}

TEST_F(Frame, ClosingHidesOnlyWhileTheTrayItemIsShown) {
  struct Case {
    bool menu_bar;
    bool hosted;
    bool hides;
  };
  for (const Case k : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    w = {};
    driver = std::make_unique<kit::Driver>();
    tray_told = std::make_shared<TrayTold>();
    tray_told->hosted = k.hosted;
    write_settings(std::string("{\"menu_bar\":") + (k.menu_bar ? "true" : "false") + "}");
    open_frame();
    win().request_close();
    driver->run_until_parked();
    EXPECT_EQ(driver->has_window(), k.hides) << k.menu_bar << k.hosted;
    if (k.hides) {
      EXPECT_FALSE(win().visible());
    }
  }
}

// A tray host that quits while nothing changes in the window leaves no item: closing
// then quits rather than hide a window nothing could bring back.
TEST_F(Frame, ClosingAsksWhetherTheTrayItemIsShownAtThatMoment) {
  tray_told->hosted = true;
  write_settings(R"({"menu_bar":true})");
  open_frame();
  ASSERT_TRUE(st().tray_shown);
  tray_told->hosted = false;
  win().request_close();
  driver->run_until_parked();
  EXPECT_FALSE(driver->has_window()) << "hidden with no item to bring it back";
}

TEST_F(Frame, TheLinesAreMadeInOrderWithTheirPlaceholders) {
  open_frame();
  const Cabwright& c = st();
  const std::vector<std::pair<const kit::Entity<input::Line>*, std::string>> lines = {
      {&c.decisions.decided_filter, "Filter decided ( / )"},
      {&c.decisions.phone_name, "iphone"},
      {&c.add_socket, "/home/ada/.shuntr/yard.sock"},
      {&c.add_edge_yard, "airy"},
      {&c.add_code, "R3WN-8TBH"},
      {&c.view_line, "http://127.0.0.1:8791/"},
      // Opening the shown yard aims the run line at its usual run base.
      {&c.run_line, "http://127.0.0.1:8789"},
      {&c.agents_note, "I teach history and do not read code"},
      {&c.words, ""},
      {&c.decisions.secret_line, ""},
      {&c.add_password, ""},
  };
  for (const auto& [line, placeholder] : lines) EXPECT_EQ(line->read().placeholder, placeholder);
  EXPECT_TRUE(c.decisions.secret_line.read().masked() && c.add_password.read().masked() &&
              c.voice_key_line.read().masked());
  EXPECT_FALSE(c.words.read().masked());
  // Made in the table's order: each entity after the one before it.
  const std::vector<kit::EntityId> order = {
      c.words.id(),
      c.decisions.secret_line.id(),
      c.decisions.typeback_line.id(),
      c.decisions.decided_filter.id(),
      c.decisions.phone_name.id(),
      c.add_name.id(), c.add_socket.id(),  c.add_address.id(),   c.add_edge_yard.id(),  c.add_code.id(),
      c.add_email.id(), c.add_password.id(), c.view_line.id(),   c.run_line.id(),       c.voice_key_line.id(),
      c.agents_note.id(), c.selection.id()};
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(Frame, TypingASecretForgetsTheAccountOfTheShownAskOnly) {
  open_frame();
  struct Case {
    const char* what;
    Selected row;
    bool forgets;
  };
  for (const Case& k : {Case{"a decided ask", Selected::Decided{"b-1", 1}, true},
                        Case{"a decision", Selected::Decision{"b-1"}, true},
                        Case{"a conversation", Selected::Conversation{"cy"}, false},
                        Case{"the grants", Selected::Grants{}, false}}) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().model = model_with(0, 1);
      c.shown_yard().model->selected = k.row;
      c.shown_yard().model->accounts[{"b-1", 1}] = "deploy";
      cx.notify();
    });
    const auto frames = win().frames();
    set_line(st().decisions.secret_line, "s");
    EXPECT_EQ(st().shown_yard().model->accounts.count({"b-1", 1}), k.forgets ? 0u : 1u) << k.what;
    EXPECT_GT(win().frames(), frames) << k.what << ": redrawn";
  }
  // Emptying the line looks nothing up.
  act([&](Cabwright& c, Cabwright::Cx&) {
    c.shown_yard().model->selected = Selected::Decided{"b-1", 1};
    c.shown_yard().model->accounts[{"b-1", 1}] = "deploy";
  });
  set_line(st().decisions.secret_line, "");
  EXPECT_EQ(st().shown_yard().model->accounts.count({"b-1", 1}), 1u);
}

TEST_F(Frame, TheDecidedFilterReachesTheModelAndACaretMoveDrawsNothing) {
  open_frame();
  act([&](Cabwright& c, Cabwright::Cx&) { c.shown_yard().model.reset(); });
  set_line(st().decisions.decided_filter, "x");
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.shown_yard().model = model_with(0, 0);
    cx.notify();
  });
  EXPECT_EQ(st().shown_yard().model->decided_filter, "") << "without a model nothing was kept";
  set_line(st().decisions.decided_filter, "xy");
  EXPECT_EQ(st().shown_yard().model->decided_filter, "xy");
  int notified = 0;
  auto counting = driver->app().observe(w, [&] { ++notified; });
  st().decisions.decided_filter.update([](input::Line& l, kit::Context<input::Line>& lx) { l.move_cursor_to(0, lx); });
  driver->run_until_parked();
  EXPECT_EQ(notified, 0) << "the filter as it was: nothing stored, the window not told";
}

}  // namespace

// The rail's words are one line inside the rail at every text size the settings offer.
TEST_F(Frame, TheRailsWordsStayWholeAtEveryTextSize) {
  open_frame();
  for (const std::uint8_t size : {std::uint8_t{11}, std::uint8_t{14}, std::uint8_t{20}}) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().model = model_with(0, 0);
      c.settings.text = size;
      cx.notify();
    });
    const auto rail = driver->bounds("rail");
    ASSERT_TRUE(rail) << win().dump();
    const float line = win().rem_size() * 0.6875f * 2;
    for (const char* id : {"rail chat", "rail decisions", "rail timetable", "rail settings"}) {
      const kit::Node* tile = win().find(id);
      ASSERT_TRUE(tile && tile->children.size() >= 2) << id;
      const kit::Rect words = tile->children[1].rect;
      EXPECT_LT(words.h, line) << id << " at " << int(size) << ": the word broke over two lines";
      EXPECT_GE(words.x, rail->x) << id << " at " << int(size);
      EXPECT_LE(words.right(), rail->right()) << id << " at " << int(size);
    }
  }
}

}  // namespace window::test
