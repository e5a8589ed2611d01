// The add-a-yard form on its drawn tree: each way's fields, placeholders, buttons and help,
// the busy labels, the form's message, Enter in every line, and a folder's file URL.
#include "window_yards/fixture.h"

#include "input/keys.h"
#include "window/decide/dir_url.h"
#include "window/keys/actions.h"
#include "window/ui/ui.h"

namespace window::test {
namespace {

using A = state::Adding;

class Form : public Yards {
 protected:
  const theme::Palette& p = theme::Palette::light();

  void open_with(const std::string& yards_json, std::optional<std::string> env_yard = std::nullopt) {
    serve_ann(*yard);
    write_settings(R"({"yards":[{"name":"here"})" + yards_json + R"(],"open":"here"})");
    open_yards(yard->server().socket_path(), std::move(env_yard));
  }
  void hold(std::optional<A> way) {
    act([&](Cabwright& c, Cabwright::Cx&) { c.adding = way; });
  }
  std::vector<std::string> form() {
    std::vector<std::string> out;
    w.update([&](Cabwright& c, Cabwright::Cx& cx) {
      for (const auto& n : c.yard_asked(p, cx)) flatten(n, out);
    });
    return out;
  }
  std::vector<kit::Node> nodes() {
    std::vector<kit::Node> out;
    w.update([&](Cabwright& c, Cabwright::Cx& cx) { out = c.yard_asked(p, cx); });
    return out;
  }
  static const kit::Node* find_id(const kit::Node& n, const std::string& id) {
    if (n.id == id) return &n;
    for (const auto& c : n.children) {
      if (const auto* f = find_id(c, id)) return f;
    }
    return nullptr;
  }
  const kit::Node* button(const std::vector<kit::Node>& drawn, const std::string& id) {
    for (const auto& n : drawn) {
      if (const auto* f = find_id(n, id)) return f;
    }
    return nullptr;
  }
  // The wanted lines appear in the drawn form in this order (others may stand between).
  static void in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                       const std::string& why) {
    auto at = lines.begin();
    for (const auto& want : wanted) {
      const auto found = std::find(at, lines.end(), want);
      ASSERT_NE(found, lines.end()) << why << ": " << want << " missing or out of order";
      at = found + 1;
    }
  }
  static bool starts(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(part, 0) == 0; });
  }
};

const std::string HOSTED_CLUB = R"(,{"name":"club","address":"https://edge.example","token_file":"club.token",)"
                                R"("session_file":"club.session","handle":"ann","edge_yard":"bo/club"})";
const std::string FAR_YARD = R"(,{"name":"far","address":"https://far.example","token_file":"far.token"})";

TEST_F(Form, EachWayDrawsItsFieldsButtonAndHelpInOrder) {
  open_with(HOSTED_CLUB + FAR_YARD);
  struct Case {
    A way;
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  };
  const std::string pairing_words = "'The yard's operator opens a pairing for this device and gives you the address";
  const std::vector<Case> cases = {
      {{A::Near{}},
       {"'name'", "yard field name", "yard line name", "'socket'", "yard field socket", "yard line socket", "yard pair",
        "'add (enter)'"},
       {"yard field address", "yard field code", "yard sign in"}},
      {{A::Far{}},
       {"'name'", "yard field name", "'studio'", "'address'", "yard field address", "'https://yard.example.net'",
        "'code'", "yard field code", "'R3WN-8TBH'", "yard pair", "'pair (enter)'"},
       {"yard field socket", "yard field email"}},
      {{A::Hosted{}},
       {"yard field name", "yard field address", "'yard'", "yard field yard", "'airy'", "'email'",
        "yard field email", "'ada@example.net'", "'password'", "yard field password", "yard sign in",
        "'sign in (enter)'"},
       {"yard field code", "yard pair"}},
      {{A::Pair{"far"}},
       {"yard form title", "'a code for far, at https://far.example'", "yard field code", "yard pair",
        "'pair (enter)'"},
       {"yard field name", "yard field address"}},
      {{A::Pair{"club"}},
       {"'pair this device with club — member of bo's yard, at https://edge.example'", "yard field code",
        "'pair this device (enter)'"},
       {"yard field name"}},
      {{A::Pair{"gone"}}, {"'a code for gone, at '", "yard field code", "'pair (enter)'"}, {}},
      {{A::SignIn{"club"}},
       {"'a sign-in for club, at https://edge.example'", "yard field email", "yard field password", "yard sign in",
        "'sign in (enter)'"},
       {"yard field name", "yard field code"}},
      {{A::SignIn{"far"}}, {"'a sign-in for far, at https://far.example'", "'sign in (enter)'",
                            "'The Kratos account's email and password. The yard far is no hosted yard.'"},
       {}},
  };
  for (const auto& c : cases) {
    hold(c.way);
    const auto lines = form();
    const std::string why = lines.empty() ? "nothing drawn" : lines.front();
    in_order(lines, c.lines, why);
    for (const auto& a : c.absent) EXPECT_FALSE(has(lines, a)) << why << ": " << a;
  }
  hold(A{A::Far{}});
  EXPECT_TRUE(starts(form(), pairing_words + " and the code: shuntr user device pair <user> <device>. A code is for "
                                              "one yard, and is used up there. With no name it is called by its "
                                              "address's host."));
  hold(A{A::Hosted{}});
  EXPECT_TRUE(starts(form(), "'The edge's one origin, as the ready page shows it"));
  hold(A{A::Near{}});
  EXPECT_TRUE(starts(form(), "'A yard of this machine is reached by its socket: no token or pairing."));
}

TEST_F(Form, TheHelpNamesWhereTheTokenAndTheSessionAreKept) {
  open_with(HOSTED_CLUB + FAR_YARD);
  const std::string dir = settings_path().parent_path().string();
  hold(A{A::Pair{"far"}});
  EXPECT_TRUE(has(form(), "'The yard's operator opens a pairing for this device and gives you the address and the "
                          "code: shuntr user device pair <user> <device>. A code is for one yard, and is used up "
                          "there. The device's token is kept in " + dir + "/far.token, for you alone, and never with "
                          "the settings.'"));
  hold(A{A::Pair{"club"}});
  EXPECT_TRUE(has(form(), "'cabwright asks the edge, as you, to open a pairing for this device and uses its code at "
                          "once; bo never holds the code. The device's token is kept in " + dir + "/club.token, for "
                          "you alone, and never with the settings.'"));
  hold(A{A::SignIn{"club"}});
  EXPECT_TRUE(has(form(), "'The Kratos account's email and password. The session is kept in " + dir +
                              "/club.session, for you alone, and never with the settings.'"));
}

TEST_F(Form, TheMemberPairButtonAsksTheEdgeUntilACodeIsTyped) {
  open_with(HOSTED_CLUB);
  hold(A{A::Pair{"club"}});
  EXPECT_TRUE(has(form(), "'pair this device (enter)'"));
  type_into(&Cabwright::add_code, "  ");
  EXPECT_TRUE(has(form(), "'pair this device (enter)'")) << "white space is no code";
  type_into(&Cabwright::add_code, "R3WN-8TBH");
  const auto lines = form();
  EXPECT_TRUE(has(lines, "'pair (enter)'"));
  EXPECT_FALSE(has(lines, "'pair this device (enter)'"));
}

TEST_F(Form, TheYardOfTheEnvironmentIsPairedAsTheYard) {
  open_with(FAR_YARD, "https://env.example");
  hold(A{A::Pair{"far"}});
  EXPECT_TRUE(has(form(), "'a code for the yard, at https://env.example'"));
}

TEST_F(Form, BusyButtonsSayWhatRunsAndAreDimmed) {
  open_with(HOSTED_CLUB);
  struct Case {
    A way;
    bool pairing, signing_in;
    std::string id, label;
  };
  const std::vector<Case> cases = {
      {{A::Far{}}, false, false, "yard pair", "pair (enter)"},
      {{A::Far{}}, true, false, "yard pair", "asking the yard…"},
      {{A::Far{}}, false, true, "yard pair", "pair (enter)"},
      {{A::Pair{"club"}}, true, false, "yard pair", "asking the yard…"},
      {{A::Near{}}, true, false, "yard pair", "add (enter)"},
      {{A::Hosted{}}, false, true, "yard sign in", "signing in…"},
      {{A::Hosted{}}, true, false, "yard sign in", "sign in (enter)"},
      {{A::SignIn{"club"}}, false, true, "yard sign in", "signing in…"},
  };
  for (const auto& c : cases) {
    act([&](Cabwright& w, Cabwright::Cx&) {
      w.adding = c.way;
      w.pairing = c.pairing;
      w.signing_in = c.signing_in;
    });
    const auto drawn = nodes();
    const kit::Node* b = button(drawn, c.id);
    ASSERT_NE(b, nullptr) << c.label;
    EXPECT_TRUE(has(flat(*b), "'" + c.label + "'")) << c.label;
    const bool busy = c.pairing || c.signing_in;
    EXPECT_EQ(b->style.opacity, busy ? 0.5f : 1.0f) << c.label;
  }
}

TEST_F(Form, AClickWhileBusyChangesNothing) {
  open_with("");
  act([](Cabwright& w, Cabwright::Cx&) {
    w.adding = A{A::Far{}};
    w.pairing = true;
  });
  type_into(&Cabwright::add_address, "https://far.example");
  type_into(&Cabwright::add_code, "R3WN-8TBH");
  const auto drawn = nodes();
  const kit::Node* b = button(drawn, "yard pair");
  ASSERT_TRUE(b && b->extras && b->extras->click);
  b->extras->click(kit::ClickEvent{}, driver->window(), driver->app());
  driver->run_until_parked();
  EXPECT_EQ(st().adding, (A{A::Far{}}));
  EXPECT_FALSE(st().yard_message);
  EXPECT_FALSE(st().settings.yard("far.example"));
  EXPECT_EQ(line_text(&Cabwright::add_code), "R3WN-8TBH");
}

TEST_F(Form, TheMessageFollowsEveryFormButRenaming) {
  open_with(HOSTED_CLUB);
  act([](Cabwright& c, Cabwright::Cx&) { c.yard_message = "The name is taken."; });
  hold(std::nullopt);
  EXPECT_EQ(form(), (std::vector<std::string>{"yard message", "'The name is taken.'"})) << "alone with no form";
  for (const A& way : {A{A::Near{}}, A{A::Far{}}, A{A::Hosted{}}, A{A::Pair{"club"}}, A{A::SignIn{"club"}}}) {
    hold(way);
    const auto lines = form();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "yard message");
    EXPECT_EQ(lines.back(), "'The name is taken.'");
  }
  hold(A{A::Rename{"club"}});
  EXPECT_TRUE(form().empty()) << "the yard card draws the rename form and its message";
  act([](Cabwright& c, Cabwright::Cx&) { c.yard_message.reset(); });
  hold(std::nullopt);
  EXPECT_TRUE(form().empty());
}

TEST_F(Form, ThePasswordIsDrawnMasked) {
  open_with("");
  hold(A{A::Hosted{}});
  type_into(&Cabwright::add_password, "s3cret!");
  const auto lines = form();
  EXPECT_TRUE(has(lines, "'•••••••'"));
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.find("s3cret") != std::string::npos; }));
}

TEST_F(Form, EnterInAnyLineSubmits) {
  open_with("");
  // With no name the near form is refused, which shows that it was submitted. Enter in a
  // line's view emits its Submitted.
  const std::vector<std::pair<const char*, kit::Entity<input::Line> Cabwright::*>> lines = {
      {"name", &Cabwright::add_name},      {"socket", &Cabwright::add_socket}, {"address", &Cabwright::add_address},
      {"yard", &Cabwright::add_edge_yard}, {"code", &Cabwright::add_code},     {"email", &Cabwright::add_email},
      {"password", &Cabwright::add_password},
  };
  for (const auto& [label, line] : lines) {
    on_window([](Cabwright& c, kit::Window& win, Cabwright::Cx& cx) { c.add_yard(A{A::Near{}}, win, cx); });
    type_into(&Cabwright::add_name, "");
    ASSERT_FALSE(st().yard_message) << label;
    act([line = line](Cabwright& c, Cabwright::Cx&) {
      (c.*line).update([](input::Line&, kit::Context<input::Line>& lx) { lx.emit(input::Submitted{}); });
    });
    driver->run_until_parked();
    EXPECT_TRUE(st().yard_message) << label;
    EXPECT_EQ(st().adding, (A{A::Near{}})) << label;
  }
}

// In the settings panel's form, tab moves from field to field and to the button, round
// within the form: the panel stays open and the list's selection stays. Enter on the
// focused button presses it; what has the focus is ringed in the accent colour.
TEST_F(Form, TabMovesWithinTheFormAndEnterPressesItsButton) {
  input::bind_keys(driver->app());
  bind_keys(driver->app());
  open_with("");
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  on_window([](Cabwright& c, kit::Window& win, Cabwright::Cx& cx) {
    c.toggle_settings(win, cx);
    c.pick_section(settings::Section::Yards, cx);
    c.add_yard(A{A::Near{}}, win, cx);
  });
  ASSERT_TRUE(driver->bounds("yard field socket")) << driver->dump();
  ASSERT_TRUE(st().settings_open);
  const auto selection = st().shown_yard().model->selected;
  kit::Window& win = driver->window();
  const kit::FocusHandle button = kit::FocusHandle::named("yard pair");
  auto on = [&](kit::Entity<input::Line> Cabwright::*line) { return (st().*line).read().focus.is_focused(win); };
  ASSERT_TRUE(on(&Cabwright::add_name));
  ASSERT_TRUE(driver->press("tab"));
  EXPECT_TRUE(on(&Cabwright::add_socket));
  const std::string accent = ui::palette(win, driver->app()).accent.hex();
  EXPECT_EQ(win.find("yard field socket")->style.border_color.hex(), accent) << "the focused field is ringed";
  EXPECT_NE(win.find("yard field name")->style.border_color.hex(), accent);
  ASSERT_TRUE(driver->press("tab"));
  EXPECT_TRUE(button.is_focused(win));
  const kit::Node* drawn = win.find("yard pair");
  ASSERT_TRUE(drawn && drawn->extras && drawn->extras->focus_style);
  kit::Style ringed = drawn->style;
  drawn->extras->focus_style(ringed);
  EXPECT_EQ(ringed.border_color.hex(), accent) << "the focused button is ringed";
  ASSERT_TRUE(driver->press("tab"));
  EXPECT_TRUE(on(&Cabwright::add_name)) << "round within the form";
  ASSERT_TRUE(driver->press("shift-tab"));
  EXPECT_TRUE(button.is_focused(win));
  EXPECT_TRUE(st().settings_open);
  EXPECT_EQ(st().shown_yard().model->selected, selection);
  // With no name the near form is refused: the press submitted it.
  type_into(&Cabwright::add_name, "");
  ASSERT_FALSE(st().yard_message);
  ASSERT_TRUE(driver->press("enter"));
  driver->run_until_parked();
  EXPECT_TRUE(st().yard_message);
  // Outside the form, tab keeps its way: it closes the panel and moves the selection.
  win.focus(st().focus);
  driver->run_until_parked();
  ASSERT_TRUE(driver->press("tab"));
  EXPECT_FALSE(st().settings_open);
}

TEST(DirUrl, OddFolderNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/ada/.config/cabwright", "file:///home/ada/.config/cabwright"},
      {"/home/ada/my yards", "file:///home/ada/my%20yards"},
      {"/tmp/a#b", "file:///tmp/a%23b"},
      {"/tmp/50%", "file:///tmp/50%25"},
      {"/tmp/a?b&c=d+e", "file:///tmp/a%3Fb%26c%3Dd%2Be"},
      {"/home/zoë/日本", "file:///home/zo%C3%AB/%E6%97%A5%E6%9C%AC"},
      {"relative/dir", "file://relative/dir"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(asks::dir_url(path), url) << path;
}

}  // namespace
}  // namespace window::test
