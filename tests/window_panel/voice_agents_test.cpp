// The voice section's key and switches, and the agents section against the stand-in
// shuntr program run as a real child.
#include <sys/stat.h>

#include "setup/stand_in.h"
#include "window_panel/panel_support.h"

namespace window::test {
namespace {

using Strings = std::vector<std::string>;

void type_into(const kit::Entity<input::Line>& line, const std::string& text) {
  line.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(text, lx); });
}

class Voice : public Panel {
 protected:
  void open_voice() {
    serve_ann(*yard);
    write_settings(R"({"section":"voice","voice_idle":7})");
    open_read();
    toggle();
  }
  std::filesystem::path key_file() { return settings_path().parent_path() / "voice.key"; }
  void submit(const std::string& typed) {
    type_into(st().voice_key_line, typed);
    driver->run_until_parked();
    ASSERT_TRUE(driver->click("voice save"));
    driver->run_until_parked();
  }
};

TEST_F(Voice, AKeptKeyIsItsLineAndItsMarkerInAnOwnerOnlyFile) {
  open_voice();
  submit("  sk-proj-123  ");
  EXPECT_EQ(support::read_file(key_file()), "sk-proj-123\n!cabwright-voice-v1\n");
  struct stat info {};
  ASSERT_EQ(::stat(key_file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(st().voice_key_line.read().value(), "");
  EXPECT_FALSE(shows("voice message"));
  EXPECT_EQ(driver->window().dump().find("sk-proj-123"), std::string::npos);
}

TEST_F(Voice, ARefusedKeyIsSaidAndNothingIsWritten) {
  open_voice();
  struct Case {
    std::string typed, said;
  } cases[] = {
      {"   ", "A key is wanted: your OpenAI project's."},
      {"two words", "That is no voice key: one is a line, as OpenAI gave it."},
      {"sk-\xC3\xA9", "That is no voice key: one is a line, as OpenAI gave it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    submit(c.typed);
    EXPECT_EQ(texts("voice message"), c.said + "\n");
    EXPECT_EQ(st().voice_key_line.read().value(), "") << "the typed text is gone whatever follows";
    EXPECT_FALSE(std::filesystem::exists(key_file()));
  }
  // A key file that cannot be written says its path and why.
  std::filesystem::create_directories(key_file());
  submit("sk-1");
  EXPECT_EQ(texts("voice message").rfind("The voice key file " + key_file().native() + " cannot be written: ", 0), 0u)
      << texts("voice message");
}

TEST_F(Voice, WithoutAHomeTheKeyHasNowhereToGo) {
  with_home = false;
  serve_ann(*yard);
  open_read();
  act([](Cabwright& c, Cabwright::Cx& cx) { c.pick_section(settings::Section::Voice, cx); });
  toggle();
  submit("sk-1");
  EXPECT_EQ(texts("voice message"),
            "There is no home directory to keep the voice key in. Set CABWRIGHT_OPENAI_KEY.\n");
}

TEST_F(Voice, TheSwitchAndTheIdleMinutes) {
  open_voice();
  auto ground = [&](const char* id) { return driver->window().find(id)->style.background; };
  const theme::Color plain = ground("voice idle 2");
  for (const char* n : {"voice idle 5", "voice idle 10", "voice idle 30"}) {
    EXPECT_EQ(ground(n), plain) << n << ": 7 is none of the four";
  }
  ASSERT_TRUE(driver->click("voice idle 10"));
  driver->run_until_parked();
  EXPECT_EQ(kept().find("voice_idle")->as_double(), 10);
  EXPECT_NE(ground("voice idle 10"), plain);
  EXPECT_EQ(ground("voice idle 5"), plain);
  ASSERT_TRUE(driver->click("voice on"));
  driver->run_until_parked();
  EXPECT_TRUE(shows("voice is on"));
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.voice_refusal = "the yard refused voice";
    cx.notify();
  });
  EXPECT_TRUE(shows("voice refusal"));
  ASSERT_TRUE(driver->click("voice off"));
  driver->run_until_parked();
  EXPECT_FALSE(st().settings.voice);
  EXPECT_FALSE(st().voice_refusal);
  EXPECT_FALSE(shows("voice is on"));
}

// A yard of this machine whose home holds its socket, served by the stand-in program.
class Agents : public Panel {
 protected:
  cabtest::StandIn shuntr;

  Agents() { yard = support::FakeYard::socket((shuntr.home() / "yard.sock").native()); }
  void open_agents(bool with_program = true) {
    serve_ann(*yard);
    write_settings(R"({"section":"agents","open":"here","yards":[{"name":"here","socket":")" +
                   (shuntr.home() / "yard.sock").native() + R"("}]})");
    open_panel("/nowhere/yard.sock");
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
    if (with_program) {
      w.update([&](Cabwright& c, Cabwright::Cx&) { c.shuntr_program = shuntr.program().native(); });
    }
  }
  void keep(const std::string& style, const std::string& note) {
    support::write_file(shuntr.home() / "settings.json",
                        R"([{"key":"operator_style","value":")" + style + R"("},{"key":"operator_note","value":")" +
                            note + R"("}])");
  }
  bool read() { return until([](const Cabwright& c) { return c.settings_panel.agents_doing == prefs::Doing::Nothing; }); }
};

TEST_F(Agents, ReadsTheStyleAndNoteThenSavesThemWithTheExactArguments) {
  keep("work", "teaches\\r\\nhistory");
  open_agents();
  toggle();
  ASSERT_TRUE(read());
  ASSERT_TRUE(st().settings_panel.agents_read) << st().settings_panel.agents_message.value_or("");
  EXPECT_EQ(st().settings_panel.agents_style, 2);
  EXPECT_EQ(st().agents_note.read().value(), "teaches\nhistory");
  EXPECT_EQ(texts("agents explanation"),
            "Agents are terse, assume you read code and git, and decide small things themselves.\n");
  const std::string home = shuntr.home().native();
  EXPECT_EQ(shuntr.argvs().at(0), (Strings{"settings", "get", "--json", "--home", home}));

  ASSERT_TRUE(driver->click("agents style report"));
  type_into(st().agents_note, "  reads code  ");
  driver->run_until_parked();
  ASSERT_TRUE(driver->click("agents save"));
  ASSERT_TRUE(read());
  EXPECT_EQ(st().settings_panel.agents_message, "Saved. The next session picks it up.");
  EXPECT_EQ(st().agents_note.read().value(), "  reads code  ") << "the line keeps what was typed";
  const auto argvs = shuntr.argvs();
  ASSERT_EQ(argvs.size(), 3u);
  EXPECT_EQ(argvs[1], (Strings{"settings", "set", "--json", "--home", home, "--", "operator_style", "report"}));
  EXPECT_EQ(argvs[2], (Strings{"settings", "set", "--json", "--home", home, "--", "operator_note", "reads code"}));

  // Closed and opened again: no new read, the same choice and message.
  toggle();
  toggle();
  driver->run_until_parked();
  EXPECT_EQ(shuntr.argvs().size(), 3u);
  EXPECT_EQ(st().settings_panel.agents_style, 3);
  EXPECT_TRUE(shows("agents message"));
}

TEST_F(Agents, AFailedStyleRunSkipsTheNoteAndAnObjectAnswerCannotBeRead) {
  shuntr.script(R"({"settings get":{"json":{"items":[]}}})");
  open_agents();
  toggle();
  ASSERT_TRUE(read());
  EXPECT_FALSE(st().settings_panel.agents_read);
  EXPECT_EQ(texts("agents message"), "shuntr settings get answered what cabwright cannot read.\n");
  ASSERT_TRUE(shows("agents again"));

  shuntr.script(R"({"settings set":{"json":{"error":"the yard is \u001b[31mbusy"}}})");
  keep("show", "");
  ASSERT_TRUE(driver->click("agents again"));
  ASSERT_TRUE(read());
  ASSERT_TRUE(st().settings_panel.agents_read);
  ASSERT_TRUE(driver->click("agents save"));
  ASSERT_TRUE(read());
  const auto argvs = shuntr.argvs();
  EXPECT_EQ(argvs.back().at(6), "operator_style") << "no note run after a failed style run";
  EXPECT_EQ(texts("agents message"), "the yard is [31mbusy\n") << "shuntr's words are drawn filtered";
}

TEST_F(Agents, AResultForAYardNoLongerShownIsDropped) {
  keep("show", "x");
  open_agents();
  w.update([&](Cabwright& c, Cabwright::Cx& cx) {
    c.toggle_settings(driver->window(), cx);
    // The shown yard is left while the read runs.
    ++c.leave_count;
  });
  driver->run_until_parked();
  EXPECT_FALSE(st().settings_panel.agents_read);
  EXPECT_EQ(st().settings_panel.agents_style, 0);
  EXPECT_EQ(shuntr.argvs().size(), 1u);
}

TEST_F(Agents, ByTheEntryTheSectionReadsOrSaysWhereItIsChanged) {
  struct Case {
    const char* name;
    std::string socket, address;
    const char* shows;
  } cases[] = {
      {"another socket name", "/srv/y/other.sock", "", "this entry names no yard home: nothing is read or changed"},
      {"a far yard", "", "https://yard.example.net", "Set by the operator on here."},
  };
  open_agents();
  toggle();
  ASSERT_TRUE(read());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t runs = shuntr.argvs().size();
    act([&](Cabwright& s, Cabwright::Cx& cx) {
      settings::Settings next = s.settings;
      next.yards.front().socket = c.socket;
      next.yards.front().address = c.address;
      next.yards.front().token_file = c.address.empty() ? "" : "far.token";
      s.set(next, cx);
      s.toggle_settings(driver->window(), cx);
      s.toggle_settings(driver->window(), cx);
    });
    EXPECT_NE(driver->window().dump().find(c.shows), std::string::npos) << driver->window().dump();
    EXPECT_FALSE(st().settings_panel.agents_read) << "a changed entry resets the section";
    EXPECT_EQ(shuntr.argvs().size(), runs);
  }
}

}  // namespace
}  // namespace window::test
