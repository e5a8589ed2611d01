// The first-run view over the headless driver, driven by element id and keys, with the
// stand-in shuntr in a scratch home doing what shuntr does.
#include <gtest/gtest.h>

#include <atomic>

#include "input/keys.h"
#include "kit/driver.h"
#include "setup/stand_in.h"
#include "support/scratch.h"
#include "window/firstrun/first_run.h"
#include "window/keys/actions.h"

namespace window::firstrun {
namespace {

using namespace std::chrono_literals;

// The window's side, as little of it as the view needs: it draws the view and keeps what
// it emitted.
struct Host {
  kit::Entity<FirstRun> run;
  std::vector<Ended> ended;
  kit::Node render(kit::Window& w, kit::Context<Host>&) {
    if (!run) return kit::div().with_id("no first run");
    return kit::div().size_full().flex_row().child(run.update([&](FirstRun& f, FirstRun::Cx& cx) { return f.render(w, cx); }));
  }
};

class FirstRunTest : public ::testing::Test {
 protected:
  FirstRunTest() {
    input::bind_keys(d.app());
    stand_in.script(std::string(R"({"doctor":{"json":)") + DOCTOR + "}}");
  }

  // git, drovr and a harness shuntr can log in, offering two models.
  static constexpr const char* DOCTOR =
      R"({"yard":false,"machine":[{"program":"git","found":true,"for":"versions"},)"
      R"({"program":"drovr","found":true,"for":"runs each agent"},)"
      R"({"program":"a harness","any_of":[{"program":"loom","harness":"loom","found":true,"harness_login":true,)"
      R"("offers":[{"model":"small"},{"model":"big","label":"Big","recommended":"yardmaster"}]}]}]})";

  // Means over the stand-in: the search finds it unless told otherwise.
  Means means() {
    Means m;
    m.machine.path = "/usr/bin:/bin";
    m.find = [program = stand_in.program()]() -> util::Result<fetch::InUse> { return fetch::InUse{program, {}}; };
    m.install = [](std::optional<fetch::Progress>) -> util::Result<std::filesystem::path> {
      return util::err("no installer here");
    };
    m.open = [this](const std::string& url, kit::App&) { opened.push_back(url); };
    m.choose_folder = [this](kit::App&, std::function<void(std::optional<std::filesystem::path>)> done) {
      chooser = std::move(done);
    };
    return m;
  }

  void open(Means m) {
    d.open<Host>([&](kit::Window& w, kit::App& app) {
      host = app.make<Host>([&](kit::Context<Host>& hcx) {
        Host h;
        h.run = app.make<FirstRun>([&](FirstRun::Cx& cx) {
          return FirstRun::make(std::move(m), stand_in.home() / "yard.sock", "ann", w.handle(), cx);
        });
        hcx.observe(h.run, [](Host&, kit::Context<Host>& cx) { cx.notify(); }).detach();
        hcx.subscribe<Ended>(h.run, [](Host& h, kit::Context<Host>& cx, const Ended& e) {
             h.ended.push_back(e);
             cx.notify();
           })
            .detach();
        return h;
      });
      return host;
    });
  }

  const FirstRun& run() { return host.read().run.read(); }
  std::string tree() { return d.window().dump(); }
  bool shows(const std::string& text) { return tree().find(text) != std::string::npos; }
  // Until no action runs.
  void settle() { ASSERT_TRUE(d.run_until([&] { return !run().doing; }, 10s)) << tree(); }
  void type_into(const kit::Entity<input::Line>& line, const std::string& text) {
    d.window().focus(line.read().focus);
    d.run_until_parked();
    d.type(text);
  }
  std::size_t calls_of(const std::string& first_word, const std::string& second = "") {
    std::size_t n = 0;
    for (const auto& a : stand_in.argvs())
      if (!a.empty() && a[0] == first_word && (second.empty() || (a.size() > 1 && a[1] == second))) ++n;
    return n;
  }

  cabtest::StandIn stand_in;
  kit::Driver d;
  kit::Entity<Host> host;
  std::vector<std::string> opened;
  std::function<void(std::optional<std::filesystem::path>)> chooser;
};

TEST_F(FirstRunTest, StartsLookingForShuntrAtStageOne) {
  Means m = means();
  m.find = []() -> util::Result<fetch::InUse> { return util::err("There is no shuntr on this machine."); };
  // As made, before the search has run.
  auto made = d.app().make<FirstRun>([&](FirstRun::Cx& cx) {
    return FirstRun::make(m, stand_in.home() / "yard.sock", "ann", kit::WindowHandle{}, cx);
  });
  EXPECT_EQ(made.read().doing, "looking for shuntr…");
  EXPECT_EQ(made.read().step, Step::Program);
  EXPECT_EQ(made.read().home, stand_in.home());
  EXPECT_EQ(made.read().your_name.read().value(), "ann");
  EXPECT_EQ(made.read().yardmaster.read().value(), "yardmaster");
  EXPECT_TRUE(made.read().model_id.read().empty());
  EXPECT_TRUE(made.read().code.read().masked());
  open(std::move(m));
  EXPECT_TRUE(shows("1 of 5 · shuntr itself")) << tree();
  EXPECT_TRUE(shows("install shuntr")) << tree();
  EXPECT_EQ(run().said, "There is no shuntr on this machine.");
  // While an action runs its busy line stands under the screen, and the screen of the
  // search shows nothing but its note.
  host.update([](Host& h, kit::Context<Host>&) {
    h.run.update([](FirstRun& f, FirstRun::Cx& cx) {
      f.doing = "looking for shuntr…";
      cx.notify();
    });
  });
  d.run_until_parked();
  EXPECT_TRUE(shows("looking for shuntr…"));
  EXPECT_FALSE(shows("setup again"));
  EXPECT_TRUE(shows("setup leave"));
}

TEST_F(FirstRunTest, ASocketWithoutAFolderGivesNoHome) {
  d.open<Host>([&](kit::Window& w, kit::App& app) {
    host = app.make_value(Host{app.make<FirstRun>(
        [&](FirstRun::Cx& cx) { return FirstRun::make(means(), "yard.sock", "ann", w.handle(), cx); }), {}});
    return host;
  });
  EXPECT_EQ(run().home, std::filesystem::path());
}

TEST_F(FirstRunTest, AnotherSentenceOffersToTryAgain) {
  Means m = means();
  m.find = []() -> util::Result<fetch::InUse> { return util::err("There is no shuntr on this machine"); };
  open(std::move(m));
  settle();
  EXPECT_TRUE(shows("try again")) << tree();
}

// From the search to the first bead, every step through its own control, as an operator
// walks it; then the view ends with the yardmaster.
TEST_F(FirstRunTest, TheWholeRoadEndsWithTheYardmaster) {
  open(means());
  settle();
  ASSERT_EQ(run().step, Step::Needs) << tree();
  EXPECT_TRUE(shows("installed")) << tree();
  EXPECT_TRUE(shows("setup go on"));
  ASSERT_TRUE(d.click("setup go on"));
  d.run_until_parked();
  ASSERT_EQ(run().step, Step::Yard) << tree();
  EXPECT_EQ(run().harness, "loom");
  EXPECT_EQ(run().model, "big");  // the yardmaster's recommended model
  EXPECT_TRUE(shows("Big (recommended)")) << tree();
  ASSERT_TRUE(d.click("setup model own"));
  d.run_until_parked();
  EXPECT_EQ(run().model, std::nullopt);
  ASSERT_TRUE(d.click("setup provider loom"));
  d.run_until_parked();
  EXPECT_EQ(run().model, "big");
  EXPECT_TRUE(shows("1 · Guide me"));
  ASSERT_TRUE(d.click("setup style work"));
  d.run_until_parked();
  EXPECT_TRUE(shows("Agents are terse"));
  ASSERT_TRUE(d.click("setup create"));
  settle();
  ASSERT_EQ(run().step, Step::Login) << tree() << run().said.value_or("");
  EXPECT_EQ(run().form.style, "work");
  EXPECT_EQ(run().form.operator_, "ann");
  ASSERT_TRUE(d.click("setup log in")) << tree();
  ASSERT_TRUE(d.run_until([&] { return shows("setup prove"); }, 10s)) << tree();
  ASSERT_TRUE(d.click("setup prove"));
  ASSERT_TRUE(d.run_until([&] { return run().step == Step::Start; }, 10s)) << tree();
  EXPECT_EQ(run().said, "Logged in, and the harness answers.");
  ASSERT_TRUE(d.click("setup start"));
  settle();
  ASSERT_EQ(run().step, Step::Folder) << tree() << run().said.value_or("");
  support::Scratch work;
  const auto folder = work / "My Essays";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(d.click("setup choose"));
  ASSERT_TRUE(chooser);
  chooser(folder);
  ASSERT_TRUE(d.run_until([&] { return run().depot_name.read().value() == "my-essays"; }, 5s));
  EXPECT_EQ(run().folder.read().value(), folder.string());
  d.press("enter");  // the focus is nowhere: the button does it
  ASSERT_TRUE(d.click("setup set up"));
  settle();
  ASSERT_EQ(run().step, Step::Work) << tree() << run().said.value_or("");
  EXPECT_TRUE(shows("my-essays is set up."));
  type_into(run().title, "A first draft");
  d.press("enter");  // Enter in a line of the step hands the work on
  settle();
  ASSERT_EQ(host.read().ended.size(), 1u) << tree() << run().said.value_or("");
  EXPECT_EQ(host.read().ended[0].name, "yardmaster");
  // Every run after the yard was made speaks as the operator.
  bool after_init = false;
  for (const auto& a : stand_in.argvs()) {
    if (!a.empty() && a[0] == "init") after_init = true;
    if (after_init) {
      EXPECT_NE(std::find(a.begin(), a.end(), "--actor=ann"), a.end()) << a[0];
    }
  }
  EXPECT_EQ(calls_of("subscribe"), 1u);  // "tell me" starts ticked
}

// A step with no line to type in starts on its button: enter goes on, and tab moves among
// the step's buttons.
TEST_F(FirstRunTest, AStepWithoutALineAnswersEnterAndTab) {
  window::bind_keys(d.app());
  open(means());
  settle();
  ASSERT_EQ(run().step, Step::Needs) << tree();
  kit::Window& w = d.window();
  auto focused = [&](const char* id) { return kit::FocusHandle::named(id).is_focused(w); };
  EXPECT_TRUE(focused("setup go on"));
  ASSERT_TRUE(d.press("shift-tab"));
  EXPECT_TRUE(focused("setup check"));
  ASSERT_TRUE(d.press("tab"));
  EXPECT_TRUE(focused("setup go on"));
  ASSERT_TRUE(d.press("enter"));
  d.run_until_parked();
  EXPECT_EQ(run().step, Step::Yard) << tree();
}

TEST_F(FirstRunTest, TheFormsSayWhatIsMissing) {
  open(means());
  settle();
  ASSERT_TRUE(d.click("setup go on"));
  d.run_until_parked();
  type_into(run().your_name, "");
  run().your_name.update([](input::Line& l, kit::Context<input::Line>& cx) { l.set_text("   ", cx); });
  ASSERT_TRUE(d.click("setup create"));
  d.run_until_parked();
  EXPECT_EQ(run().said, "Your name is wanted: it is what the agents call you.");
  EXPECT_EQ(calls_of("init"), 0u);
  // Straight to the folder: a bare name and an empty line run nothing.
  host.update([](Host& h, kit::Context<Host>&) {
    h.run.update([](FirstRun& f, FirstRun::Cx& cx) {
      f.step = Step::Folder;
      cx.notify();
    });
  });
  const std::pair<std::string, std::string> cases[] = {
      {"", "A folder is wanted: the one the work is in."},
      {"essays", "essays is no folder on this machine."},
      {"/no/such/folder", "/no/such/folder is no folder on this machine."},
  };
  for (const auto& one : cases) {
    // Plain references, not a structured binding: clang 14 lets no lambda capture one.
    const auto& typed = std::get<0>(one);
    const auto& said = std::get<1>(one);
    run().folder.update([&](input::Line& l, kit::Context<input::Line>& cx) { l.set_text(typed, cx); });
    ASSERT_TRUE(d.click("setup set up"));
    d.run_until_parked();
    EXPECT_EQ(run().said, said) << typed;
  }
  EXPECT_EQ(calls_of("depot"), 0u);
}

// A failed subscription after the bead was made: handing on again with the same texts
// subscribes again and makes no second bead.
TEST_F(FirstRunTest, ARetryAfterAFailedSubscriptionMakesNoSecondBead) {
  stand_in.script(std::string(R"({"doctor":{"json":)") + DOCTOR + "}" +
                  R"(,"subscribe":[{"json":{"error":"the bus is down"},"status":1},{"json":{"ok":true}}]})");
  open(means());
  settle();
  host.update([](Host& h, kit::Context<Host>&) {
    h.run.update([](FirstRun& f, FirstRun::Cx& cx) {
      f.step = Step::Work;
      f.depot = "essays";
      cx.notify();
    });
  });
  run().title.update([](input::Line& l, kit::Context<input::Line>& cx) { l.set_text("A draft", cx); });
  ASSERT_TRUE(d.click("setup hand on"));
  settle();
  EXPECT_EQ(run().said, "the bus is down");
  EXPECT_TRUE(host.read().ended.empty());
  ASSERT_TRUE(d.click("setup hand on"));
  settle();
  ASSERT_EQ(host.read().ended.size(), 1u) << run().said.value_or("");
  EXPECT_EQ(calls_of("bead", "create"), 1u);
  EXPECT_EQ(calls_of("bead", "advance"), 1u);
  EXPECT_EQ(calls_of("subscribe"), 2u);
  // Other texts are other work.
}

// The installer's progress replaces the busy line, one line at a time; a second action
// while one runs is neither started nor queued, and "check again" then only moves the step.
TEST_F(FirstRunTest, InstallerProgressAndOneActionAtATime) {
  auto installs = std::make_shared<std::atomic<int>>(0);
  Means m = means();
  m.find = []() -> util::Result<fetch::InUse> { return util::err("There is no shuntr on this machine."); };
  m.install = [installs, program = stand_in.program()](
                  std::optional<fetch::Progress> progress) -> util::Result<std::filesystem::path> {
    ++*installs;
    fetch::send_progress(*progress, "fetching install.sh");
    fetch::send_progress(*progress, "running it");
    return program;
  };
  open(std::move(m));
  std::vector<std::string> busy;
  auto seen = d.app().observe(host.read().run, [&] {
    if (run().doing && (busy.empty() || busy.back() != *run().doing)) busy.push_back(*run().doing);
  });
  host.update([](Host& h, kit::Context<Host>&) {
    h.run.update([](FirstRun& f, FirstRun::Cx& cx) {
      f.install_shuntr(cx);
      f.install_shuntr(cx);
      f.check(cx);  // no shuntr yet: nothing
    });
  });
  EXPECT_EQ(run().doing, "installing shuntr…");
  settle();
  EXPECT_EQ(*installs, 1);
  // Each line replaces the one before (lines taken in one go show the last; one that comes
  // after the result is dropped).
  EXPECT_TRUE(std::any_of(busy.begin(), busy.end(), [](const std::string& b) {
    return b == "installing shuntr… fetching install.sh" || b == "installing shuntr… running it";
  })) << ::testing::PrintToString(busy);
  EXPECT_EQ(run().step, Step::Needs);
  EXPECT_EQ(calls_of("doctor"), 1u);
  // Once a shuntr is held, "check again" during another action moves to Needs only.
  host.update([](Host& h, kit::Context<Host>&) {
    h.run.update([](FirstRun& f, FirstRun::Cx& cx) {
      f.step = Step::Program;
      f.install_shuntr(cx);
      f.check(cx);
    });
  });
  EXPECT_EQ(run().step, Step::Needs);
  EXPECT_EQ(run().doing, "installing shuntr…");
  settle();
  EXPECT_EQ(calls_of("doctor"), 2u);  // the install's own check, not a queued one
}

// A view dropped while its installer still has lines to hand on: the sends fail at once,
// and the installer's result is dropped.
TEST_F(FirstRunTest, ADroppedViewLetsTheInstallerGo) {
  auto sent = std::make_shared<std::atomic<int>>(0);
  Means m = means();
  m.find = []() -> util::Result<fetch::InUse> { return util::err("There is no shuntr on this machine."); };
  m.install = [sent](std::optional<fetch::Progress> progress) -> util::Result<std::filesystem::path> {
    for (int i = 0; i < 100; ++i)
      if (progress->send("line " + std::to_string(i))) ++*sent;
    return util::err("stopped");
  };
  open(std::move(m));
  host.update([](Host& h, kit::Context<Host>& cx) {
    h.run.update([](FirstRun& f, FirstRun::Cx& cx) { f.install_shuntr(cx); });
    h.run = {};
    cx.notify();
  });
  d.run_until_parked();
  EXPECT_LT(*sent, 100);
  EXPECT_TRUE(shows("no first run"));
}

// A login that asks for a code: the focus moves to the masked line, a blank code sends
// nothing, a code is passed on trimmed and the line is left empty.
TEST_F(FirstRunTest, TheLoginsCodeGoesThroughTheMaskedLine) {
  stand_in.script(std::string(R"({"doctor":{"json":)") + DOCTOR + R"(},"harness login":{"lines":["{\"need\":\"open_url\",\"url\":\"https://example.test/login\"}",)"
                  R"("{\"need\":\"input\",\"text\":\"Code?\"}",{"read":true},)"
                  R"("{\"done\":true,\"try\":{\"output\":\"\",\"proved\":false}}"]}})");
  open(means());
  settle();
  host.update([](Host& h, kit::Context<Host>&) {
    h.run.update([](FirstRun& f, FirstRun::Cx& cx) {
      f.step = Step::Login;
      f.form.harness = "loom";
      f.form.operator_ = "ann";
      cx.notify();
    });
  });
  ASSERT_TRUE(d.click("setup log in")) << tree();
  ASSERT_TRUE(d.run_until([&] { return shows("setup code"); }, 10s)) << tree();
  EXPECT_TRUE(shows("setup page"));
  ASSERT_TRUE(d.click("setup page"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/login"});
  d.type("   ");
  d.press("enter");
  d.run_until_parked();
  EXPECT_TRUE(run().code.read().empty());
  EXPECT_TRUE(run().need.has_value());  // the question stays
  d.type(" 123-456 ");
  d.press("enter");
  ASSERT_TRUE(d.run_until([&] { return run().step == Step::Start; }, 10s)) << tree();
  EXPECT_EQ(run().said, "Logged in.");
  EXPECT_NE(support::read_file(stand_in.home() / "answers.log").find("123-456"), std::string::npos);
  EXPECT_TRUE(run().code.read().empty());
}

TEST(FirstRunWords, ProvidersOffersAndTheRecommendedModel) {
  setup::Item item;
  item.harness = "loom";
  item.harness_login = true;
  struct Case {
    std::optional<std::string> provider, label;
    bool login;
    std::string want;
  };
  const Case cases[] = {
      {"Weave Co", "Loom", true, "Weave Co · Loom"},
      {std::nullopt, "Loom", true, "Loom"},
      {"Weave Co", "", true, "Weave Co · loom"},
      {std::nullopt, std::nullopt, false, "loom (needs a terminal once to log in)"},
  };
  for (const auto& c : cases) {
    item.provider = c.provider;
    item.label = c.label;
    item.harness_login = c.login;
    EXPECT_EQ(FirstRun::provider_text(item), c.want);
  }
  EXPECT_EQ(FirstRun::offer_text({"m-1", "", std::nullopt}), "m-1");
  EXPECT_EQ(FirstRun::offer_text({"m-1", "Big", std::string("yardmaster")}), "Big (recommended)");
  EXPECT_EQ(FirstRun::offer_text({"m-1", "Big", std::string("builder")}), "Big");

  FirstRun f;
  EXPECT_EQ(f.recommended("loom"), std::nullopt);  // no doctor answer
  setup::Item missing = item, found = item, other = item;
  missing.found = false;
  missing.offers = {{"wrong", "", std::string("yardmaster")}};
  found.found = true;
  found.offers = {{"small", "", std::string("builder")}, {"big", "", std::string("yardmaster")}};
  other.found = true;
  other.offers = {{"later", "", std::string("yardmaster")}};
  setup::Item group;
  group.program = "a harness";
  group.any_of = {missing, found};
  f.doctor = setup::Doctor{false, {group, other}, std::nullopt};
  EXPECT_EQ(f.recommended("loom"), "big");
}

TEST(FirstRunWords, StagesAndTitles) {
  EXPECT_EQ(stage_of(Step::Start), 4);
  EXPECT_EQ(title_of(Step::Start), "Start the yard");
  EXPECT_EQ(stage_of(Step::Folder), 5);
  EXPECT_EQ(stage_of(Step::Work), 5);
  EXPECT_EQ(stage_of(Step::Terminal), 1);
}

}  // namespace
}  // namespace window::firstrun
