// The first run inside the window: opened from the away view's offer, drawn in place of the
// talk pane, closed by the Escape chain, and, from an empty home, the whole road with the
// real installers over the HTTPS fake and the stand-in shuntr serving a yard.
#include <gtest/gtest.h>

#include <signal.h>

#include "fetch/install.h"
#include "fetch/text.h"
#include "json/json.h"
#include "support/archive.h"
#include "support/authority.h"
#include "support/fake_server.h"
#include "input/keys.h"
#include "window/firstrun/first_run.h"
#include "window/keys/actions.h"
#include "window/support.h"

namespace window::test {
namespace {

namespace fs = std::filesystem;

testing::Environment* const authority = testing::AddGlobalTestEnvironment(new support::Authority);

const fs::path STAND_IN_PROGRAM = STAND_IN;

std::vector<json::Value> json_lines(const std::string& text) {
  std::vector<json::Value> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (auto v = json::parse(std::string_view(text).substr(start, end - start)); v.ok()) out.push_back(*v);
    start = end + 1;
  }
  return out;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A machine with nothing on it yet: a home of its own, this machine's usual yard home under
// it, and the window's settings naming that yard.
class FirstRunWindow : public Harness {
 protected:
  fs::path ada = home / "ada";
  fs::path shuntr_home = ada / ".shuntr";
  fs::path socket = shuntr_home / "yard.sock";
  fs::path script = home / "stand-in.json";
  std::function<void(std::optional<fs::path>)> chooser;

  FirstRunWindow() {
    input::bind_keys(driver->app());
    window::bind_keys(driver->app());
    fs::create_directories(ada);
    env_vars.set("HOME", ada.c_str());
    env_vars.set("STAND_IN_SCRIPT", script.c_str());
    write_settings(R"({"yards":[{"name":"here","socket":")" + socket.native() + R"("}],"open":"here"})");
  }
  ~FirstRunWindow() override {
    // The yard `up` started outlives its run, as a real one does.
    const std::string pid = support::read_file(shuntr_home / "yard.pid");
    if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
  }

  fetch::Machine machine() const {
    fetch::Machine m;
    m.path = "/usr/bin:/bin";
    m.home = ada;
    m.bin = ada / ".config/cabwright/bin";
    m.homes = {shuntr_home};
    m.timing.run_poll = std::chrono::milliseconds(2);
    return m;
  }

  // The means of the real machine, with this home and the given install site.
  firstrun::Means real(const fetch::Site& site) {
    firstrun::Means m = means();
    m.machine = machine();
    m.find = [machine = m.machine] { return machine.shuntr(); };
    m.install = [machine = m.machine, site](std::optional<fetch::Progress> progress) {
      return machine.install(site, progress);
    };
    m.choose_folder = [this](kit::App&, std::function<void(std::optional<fs::path>)> done) {
      chooser = std::move(done);
    };
    m.times.shuntr.limit = std::chrono::milliseconds(20000);
    m.times.shuntr.poll = std::chrono::milliseconds(2);
    m.real_machine = true;
    return m;
  }

  void open_window(firstrun::Means m) {
    watch(env_at(socket), std::move(m), settings_path());
  }

  // The shuntr already in place, as the stand-in.
  firstrun::Means with_stand_in() {
    fs::create_directories(ada / ".local/bin");
    fs::copy_file(STAND_IN_PROGRAM, ada / ".local/bin/shuntr");
    fs::create_symlink(STAND_IN_PROGRAM.parent_path() / "fake-yard", ada / ".local/bin/fake-yard");
    return real({"https://127.0.0.1:1", ""});
  }

  // The away view offers the set-up; its button opens the first run. The yard's first answer
  // (its status word) and the read of the yard program's status each add a line above the
  // button when they come, so the click waits for both: a button that moves between the press
  // and the release is not clicked.
  void set_up_here() {
    ASSERT_TRUE(until([](const Cabwright& c) {
      return c.sets_up_here() && c.status_words.count(c.yard_name) > 0 && !c.switch_reading &&
             (c.shuntr_program || c.switch_note || c.no_yard);
    })) << driver->dump();
    driver->run_until_parked();
    ASSERT_TRUE(driver->click("way here")) << driver->dump();
    driver->run_until_parked();
    ASSERT_TRUE(st().first_run);
  }
  const firstrun::FirstRun& run() { return st().first_run.read(); }
  bool shows(const std::string& id) { return driver->window().find(id) != nullptr; }
  bool step_is(firstrun::Step s) {
    return until([&](const Cabwright& c) { return c.first_run && !c.first_run.read().doing && c.first_run.read().step == s; });
  }
  std::string said() { return st().first_run ? run().said.value_or("") : std::string(); }
  // From the programs to the login's question: shuntr is in ~/.local/bin and no shell is
  // known to write the PATH line for, then the yard is made as the form stands.
  void to_the_login() {
    ASSERT_TRUE(driver->click("setup go on"));
    ASSERT_TRUE(step_is(firstrun::Step::Terminal)) << said();
    ASSERT_TRUE(driver->click("setup path go on"));
    ASSERT_TRUE(step_is(firstrun::Step::Yard)) << said();
    ASSERT_TRUE(driver->click("setup create"));
    ASSERT_TRUE(step_is(firstrun::Step::Login)) << said();
    ASSERT_TRUE(driver->click("setup log in"));
    ASSERT_TRUE(driver->run_until([&] { return shows("setup prove"); })) << driver->dump();
  }

  // The doctor's answer: git, the drovr item given, and a harness shuntr can log in.
  static std::string doctor(const std::string& drovr_item) {
    return R"({"json":{"yard":false,"machine":[{"program":"git","found":true,"path":"/usr/bin/git"},)" + drovr_item +
           R"(,{"program":"a harness","any_of":[{"program":"loom","harness":"loom","found":true,"harness_login":true}]}]}})";
  }
  static constexpr const char* DROVR_HERE = R"({"program":"drovr","found":true})";
};

// The view stands where the away view stood; overlays close first, then the first run,
// which asks for no conversation. A second set-up is not started beside it.
TEST_F(FirstRunWindow, TheEscapeChainClosesOverlaysFirstThenTheView) {
  open_window(with_stand_in());
  set_up_here();
  EXPECT_TRUE(shows("first run")) << driver->dump();
  EXPECT_FALSE(shows("away")) << "the away view is not drawn beside it";
  EXPECT_TRUE(run().focus.contains_focused(driver->window())) << "the view, or its step's button, has the focus";
  const kit::EntityId first = st().first_run.id();
  kit::Window& win = driver->window();
  act([&](Cabwright& c, Cabwright::Cx& cx) { c.set_up_here(win, cx); });
  EXPECT_EQ(st().first_run.id(), first);

  act([](Cabwright& c, Cabwright::Cx&) { c.layers.keys_shown = true; });
  ASSERT_TRUE(driver->press("escape"));
  driver->run_until_parked();
  EXPECT_FALSE(st().layers.keys_shown);
  ASSERT_TRUE(st().first_run) << "one press, one thing undone";
  ASSERT_TRUE(driver->press("escape"));
  driver->run_until_parked();
  EXPECT_FALSE(st().first_run);
  EXPECT_FALSE(st().wanted);
  EXPECT_TRUE(shows("away")) << driver->dump();
}

// Escape during the harness login: the login's child is gone with the view.
TEST_F(FirstRunWindow, LeavingDuringTheLoginEndsItsChild) {
  support::write_file(script, R"({"doctor":)" + doctor(DROVR_HERE) +
                                  R"(,"harness login":{"lines":["{\"need\":\"confirm\",\"text\":\"Log in?\"}"]}})");
  open_window(with_stand_in());
  set_up_here();
  ASSERT_TRUE(step_is(firstrun::Step::Needs)) << said();
  to_the_login();
  if (HasFatalFailure()) return;
  pid_t pid = 0;
  for (const auto& call : json_lines(support::read_file(shuntr_home / "calls.jsonl"))) {
    const json::Value* key = call.find("key");
    const json::Value* id = call.find("pid");
    if (key && key->is_string() && key->as_string() == "harness login" && id && id->is_number())
      pid = static_cast<pid_t>(id->as_double());
  }
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(driver->press("escape"));
  driver->run_until_parked();
  EXPECT_FALSE(st().first_run);
  EXPECT_TRUE(driver->run_until([&] { return ::kill(pid, 0) != 0; })) << "the login's child ends";
}

// From nothing: shuntr's install.sh (the one whose digest this build knows) from the HTTPS
// fake puts the stand-in in place, drovr comes as a tar.gz, the yard is made and logged in,
// `up` starts the yard, a folder becomes a depot and a first bead is handed on. The view
// then ends with the yardmaster, whose conversation the window selects.
TEST_F(FirstRunWindow, FromAnEmptyHomeToTheYardmastersConversation) {
  auto keys = support::Authority::pki().leaf({"localhost"}, {"127.0.0.1"});
  auto server = support::FakeServer::tls(keys.cert_pem, keys.key_pem);
  const std::string origin = "https://127.0.0.1:" + std::to_string(server->port());
  const fs::path bin = ada / ".local/bin";
  const std::string install_sh = "#!/bin/sh\nset -e\nmkdir -p " + quoted(bin) + "\ncp " + quoted(STAND_IN_PROGRAM) +
                                 " " + quoted(bin / "shuntr") + "\nln -s " +
                                 quoted(STAND_IN_PROGRAM.parent_path() / "fake-yard") + " " +
                                 quoted(bin / "fake-yard") + "\necho placed shuntr\n";
  const std::string drovr = "#!/bin/sh\necho drovr\n";
  const std::string archive = support::gzip(support::tar({{"drovr-1.0/drovr", drovr}}));
  server->fallback([&](const support::Request& r, support::Peer& peer) {
    if (r.path() == "/install.sh") return support::answer(support::http(200, install_sh))(r, peer);
    if (r.path() == "/drovr-1.0.tar.gz") return support::answer(support::http(200, archive))(r, peer);
    support::answer(support::http(404, "no"))(r, peer);
  });
  // drovr is missing until it is fetched.
  const std::string drovr_missing =
      R"({"program":"drovr","found":false,"for":"runs each agent","fetch":{"version":"1.0","url":")" + origin +
      R"(/drovr-1.0.tar.gz","sha256":")" + fetch::sha256(archive) + R"(","size":)" + std::to_string(archive.size()) +
      R"(,"member":"drovr-1.0/drovr","path":")" + (bin / "drovr").native() + R"("}})";
  const std::string drovr_placed = R"({"program":"drovr","found":true,"path":")" + (bin / "drovr").native() + R"("})";
  // The first check asks twice, the second time with ~/.local/bin on the PATH it found.
  support::write_file(script, R"({"doctor":[)" + doctor(drovr_missing) + "," + doctor(drovr_missing) + "," +
                                  doctor(drovr_placed) + "]}");

  open_window(real({origin, fetch::sha256(install_sh)}));
  set_up_here();
  ASSERT_TRUE(step_is(firstrun::Step::Program)) << said();
  EXPECT_EQ(said(), "There is no shuntr on this machine.");
  ASSERT_TRUE(driver->click("setup again"));  // "install shuntr"
  ASSERT_TRUE(step_is(firstrun::Step::Needs)) << said();
  EXPECT_TRUE(fetch::executable(bin / "shuntr"));
  EXPECT_TRUE(shows("setup install drovr")) << driver->dump();
  ASSERT_TRUE(driver->click("setup install drovr"));
  ASSERT_TRUE(until([&](const Cabwright&) { return !run().doing && run().doctor && setup::Doctor::ready(*run().doctor); }))
      << said();
  EXPECT_EQ(support::read_file(bin / "drovr"), drovr);
  to_the_login();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(driver->click("setup prove"));
  ASSERT_TRUE(step_is(firstrun::Step::Start)) << said();
  ASSERT_TRUE(driver->click("setup start"));
  ASSERT_TRUE(step_is(firstrun::Step::Folder)) << said();
  // The yard now answers on the usual socket: the window follows it, and the first run
  // stays in the talk pane's place beside the list.
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.shown_yard().trouble && c.shown_yard().model; }))
      << driver->dump();
  EXPECT_TRUE(shows("talk column")) << driver->dump();
  EXPECT_TRUE(shows("first run"));
  const fs::path essays = home / "essays";
  fs::create_directories(essays);
  ASSERT_TRUE(driver->click("setup choose"));
  ASSERT_TRUE(chooser);
  chooser(essays);
  ASSERT_TRUE(driver->run_until([&] { return run().depot_name.read().value() == "essays"; }));
  ASSERT_TRUE(driver->click("setup set up"));
  ASSERT_TRUE(step_is(firstrun::Step::Work)) << said();
  // With a card row selected, the letters typed into the view are its own, not the cards'
  // keys. The yard's reads, which take turns, have all come back first.
  ASSERT_TRUE(until([](const Cabwright& c) {
    if (c.reading.on_way() != 0 || c.reading.waiting() != 0 || !c.shown_yard().model) return false;
    const auto rows = c.shown_yard().model->order_in(model::Mode::Decisions);
    return !rows.empty() && rows.front().is<model::Selected::Decision>();
  })) << driver->dump();
  bool card_selected = false;
  act([&](Cabwright& c, Cabwright::Cx& cx) {
    c.select(c.shown_yard().model->order_in(model::Mode::Decisions).front(), cx);
    card_selected = c.shown_yard().model->selected && c.shown_yard().model->selected->is<model::Selected::Decision>();
  });
  ASSERT_TRUE(card_selected);
  driver->window().focus(run().title.read().focus);
  driver->run_until_parked();
  driver->type("a deed, 1 idea");
  EXPECT_EQ(run().title.read().value(), "a deed, 1 idea");
  // A read of the yard moves the selection from the card to a conversation meanwhile: no
  // words line is drawn while the first run stands in its place, so the keys stay here.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.change(cx, [](model::Model& m) {
      m.selected = model::Selected{model::Selected::Conversation{"yardmaster"}};
      return model::Effects{};
    });
  });
  driver->run_until_parked();
  driver->type("s");
  EXPECT_EQ(run().title.read().value(), "a deed, 1 ideas");
  // Another row is selected meanwhile: the end moves the selection.
  act([](Cabwright& c, Cabwright::Cx& cx) { c.select(model::Selected{model::Selected::Yard{}}, cx); });
  ASSERT_TRUE(st().shown_yard().model->selected && st().shown_yard().model->selected->is<model::Selected::Yard>());
  // A row wanted meanwhile waits: the view stands in the talk pane's place.
  act([](Cabwright& c, Cabwright::Cx& cx) {
    c.wanted = c.shown_yard().model->order_in(model::Mode::Decisions).front();
    cx.notify();
  });
  EXPECT_TRUE(st().shown_yard().model->selected->is<model::Selected::Yard>());
  EXPECT_TRUE(st().wanted);
  ASSERT_TRUE(driver->click("setup hand on"));
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.first_run; })) << said();
  const model::Selected yardmaster{model::Selected::Conversation{"yardmaster"}};
  ASSERT_TRUE(until([&](const Cabwright& c) {
    return c.shown_yard().model && c.shown_yard().model->selected == yardmaster;
  })) << driver->dump();
  EXPECT_FALSE(st().wanted);
  EXPECT_TRUE(st().words.read().focus.is_focused(driver->window()));
  const std::string calls = support::read_file(shuntr_home / "calls.jsonl");
  for (const char* k : {"\"key\":\"init\"", "\"key\":\"up\"", "\"key\":\"depot init\"", "\"key\":\"bead create\"",
                        "\"key\":\"bead advance\"", "\"key\":\"subscribe\""})
    EXPECT_NE(calls.find(k), std::string::npos) << k;
}

}  // namespace
}  // namespace window::test
