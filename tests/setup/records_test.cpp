// shuntr's answers read into records: defaults, types and the first fault, and the lines
// worded from them.
#include <gtest/gtest.h>

#include <functional>

#include "setup/answers.h"
#include "setup/doctor.h"
#include "setup/shape.h"

namespace {

using namespace setup;

// Reads the text as T: "" and the check's verdict, or the fault.
template <class T>
std::function<std::string(const std::string&)> as(std::function<bool(const T&)> check = [](const T&) { return true; }) {
  return [check](const std::string& text) -> std::string {
    auto value = json::parse(text);
    if (!value.ok()) return "bad test json";
    auto r = Reader::whole<T>(*value);
    if (!r.ok()) return r.error();
    return check(*r) ? "" : "read, but not as expected";
  };
}

struct Case {
  const char* answer;
  std::function<std::string(const std::string&)> read;
  std::string fault;  // empty: it reads, and its check holds
};

TEST(Records, ReadOrFaultAsAWhole) {
  const std::vector<Case> cases = {
      // status, up, down, daemon uninstall
      {"{}", as<Status>([](const Status& s) { return s == Status{}; }), ""},
      {"{}", as<Up>([](const Up& u) { return !u.up && u.parts.empty(); }), ""},
      {"{}", as<Down>([](const Down& d) { return d == Down{}; }), ""},
      {"{}", as<Uninstalled>([](const Uninstalled& u) { return !u.removed && !u.unloaded; }), ""},
      {R"({"parts": [{}]})", as<Up>(), "`parts[0].part` is missing"},
      {R"({"login": [{}]})", as<Up>([](const Up& u) { return u.login.size() == 1 && u.login[0] == LoginUnit{}; }), ""},
      {R"({"server": null})", as<Status>(), "`server` is null, not an object"},
      {R"({"server": {}})", as<Status>([](const Status& s) { return !s.server.running; }), ""},
      {R"({"daemon": {"service": {"foreign": ["a", 1]}}})", as<Status>(),
       "`daemon.service.foreign[1]` is 1, not a string"},
      {R"({"working": -1})", as<Down>(), "`working` is -1, not a count"},
      {R"({"idle": 3.0})", as<Down>(), "`idle` is 3.0, not a count"},
      {R"({"idle": 1e2})", as<Down>(), "`idle` is 100.0, not a count"},
      {R"({"working": 18446744073709551615})", as<Down>([](const Down& d) { return d.working == UINT64_MAX; }), ""},
      {R"({"agents": [{"error": null, "do": "x"}]})",
       as<Down>([](const Down& d) { return !d.agents[0].error && d.agents[0].do_ == "x"; }), ""},
      {R"({"confirm": "yes"})", as<Down>(), "`confirm` is a string, not true or false"},
      {"[]", as<Status>(), "the answer is a list, not an object"},
      {R"({"running": true, "service": {"installed": true}})",
       as<BdpStatus>([](const BdpStatus& b) { return b.running && b.service.installed; }), ""},
      // doctor
      {"{}", as<Doctor>([](const Doctor& d) { return !d.yard && d.machine.empty() && !d.state; }), ""},
      {R"({"machine": [{"for": "x"}]})", as<Doctor>(), "`machine[0].program` is missing"},
      {R"({"machine": [{"program": "a harness", "any_of": [{"program": "loom"}, {}]}]})", as<Doctor>(),
       "`machine[0].any_of[1].program` is missing"},
      {R"({"machine": [{"program": "git"}]})", as<Doctor>([](const Doctor& d) {
         Item want;
         want.program = "git";
         return d.machine.size() == 1 && d.machine[0] == want;
       }),
       ""},
      {R"({"machine": [{"program": "git", "fetch": null}]})", as<Doctor>([](const Doctor& d) { return !d.machine[0].fetch; }), ""},
      {R"({"machine": [{"program": "git", "fetch": {"version": "1", "url": "u", "sha256": "s", "path": "/p"}}]})",
       as<Doctor>(), "`machine[0].fetch.size` is missing"},
      {R"({"machine": [{"program": "git", "fetch": {"version": "1", "url": "u", "sha256": "s", "size": -1, "path": "/p"}}]})",
       as<Doctor>(), "`machine[0].fetch.size` is -1, not a count"},
      {R"({"machine": [{"program": "git", "fetch": {"version": "1", "url": "u", "sha256": "s", "size": 1.5, "path": "/p"}}]})",
       as<Doctor>(), "`machine[0].fetch.size` is 1.5, not a count"},
      {R"({"machine": [{"program": "git", "fetch": {"version": "1", "sha256": "s", "size": 1, "path": "/p"}}]})",
       as<Doctor>(), "`machine[0].fetch.url` is missing"},
      {R"({"machine": [{"program": "git", "found": null}]})", as<Doctor>(), "`machine[0].found` is null, not true or false"},
      {R"({"machine": [{"program": "git", "for": null}]})", as<Doctor>(), "`machine[0].for` is null, not a string"},
      {R"({"machine": [{"program": "git", "any_of": null}]})", as<Doctor>(), "`machine[0].any_of` is null, not a list"},
      {R"({"machine": [{"program": "git", "path": null, "harness": null}]})",
       as<Doctor>([](const Doctor& d) { return !d.machine[0].path && !d.machine[0].harness; }), ""},
      {R"({"state": {"yardmaster": {"name": "ym"}}, "machine": [{"program": "loom", "harness": "", "offers": [{"model": "m1"}]}]})",
       as<Doctor>([](const Doctor& d) {
         return d.state->yardmaster->name == "ym" && d.machine[0].harness == "" && d.machine[0].offers[0].model == "m1";
       }),
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(c.answer), c.fault) << c.answer;
}

Item item(std::string program, bool found, std::optional<std::string> harness = std::nullopt) {
  Item i;
  i.program = std::move(program);
  i.found = found;
  i.harness = std::move(harness);
  return i;
}

std::vector<std::string> programs(const Items& items) {
  std::vector<std::string> out;
  for (const Item& i : items) out.push_back(i.program);
  return out;
}

TEST(Doctor, RowsHarnessesAndReadiness) {
  Doctor d;
  Item any = item("a harness", false);
  any.any_of = {item("loom", false, "loom"), item("weft", true, "weft")};
  d.machine = {item("git", true), item("drovr", true), any};
  using V = std::vector<std::string>;
  EXPECT_EQ(programs(Doctor::harnesses(d)), (V{"loom", "weft"}));
  EXPECT_EQ(programs(Doctor::installed(d)), (V{"weft"}));
  EXPECT_EQ(programs(Doctor::rows(d)), (V{"git", "drovr", "loom", "weft"}));
  EXPECT_TRUE(Doctor::ready(d));
  // The lists refer to the answer's own items.
  EXPECT_EQ(&Doctor::installed(d)[0].get(), &d.machine[2].any_of[1]);

  d.machine[2].any_of[1].found = false;
  EXPECT_FALSE(Doctor::ready(d));
  d.machine[2].any_of[1].found = true;
  d.machine[1].found = false;
  EXPECT_FALSE(Doctor::ready(d));

  Doctor none;
  none.machine = {item("git", true), item("a harness", false), item("drovr", true)};
  EXPECT_EQ(programs(Doctor::rows(none)), (V{"git", "drovr", "a harness"}));
  EXPECT_TRUE(Doctor::rows(Doctor{}).empty());
  EXPECT_FALSE(Doctor::ready(Doctor{}));
}

TEST(Doctor, APageIsTakenOutOfTheGetText) {
  struct Case {
    std::optional<std::string> get;
    std::optional<std::string> page;
  };
  for (const Case& c : {
           Case{std::nullopt, std::nullopt},
           Case{"brew install loom", std::nullopt},
           Case{"see https://loom.dev/install, then run it", "https://loom.dev/install"},
           Case{"(from https://loom.dev/x) now", "https://loom.dev/x"},
           Case{"\"https://loom.dev/q\"", "https://loom.dev/q"},
           Case{"at 'https://a.b/c'", "https://a.b/c"},
           Case{"https://a.b/c\tnext", "https://a.b/c"},
           Case{"get it at https://", "https://"},
       }) {
    Item i;
    i.get = c.get;
    auto page = Item::page(i);
    EXPECT_EQ(page ? std::optional<std::string>(std::string(*page)) : std::nullopt, c.page) << c.get.value_or("none");
  }
  EXPECT_FALSE(is_page("https://"));
  EXPECT_FALSE(is_page("http://loom.dev"));
  EXPECT_FALSE(is_page("https://loom.dev/a b"));
  EXPECT_FALSE(is_page("https://loom.dev/a\tb"));
  EXPECT_FALSE(is_page("https://loom.dev/a\nb"));
  EXPECT_FALSE(is_page("https://loom.dev/\xc2\x85"));
  EXPECT_TRUE(is_page("https://loom.dev/login?code=12&x=%20"));
}

Part part(std::string name, std::optional<std::string> error, std::optional<std::string> what = std::nullopt) {
  Part p;
  p.part = std::move(name);
  p.error = std::move(error);
  p.do_ = std::move(what);
  return p;
}

Agent agent(std::string kind, std::string name, std::string stage, std::string state) {
  Agent a;
  a.kind = std::move(kind);
  a.name = std::move(name);
  a.stage = std::move(stage);
  a.state = std::move(state);
  return a;
}

TEST(Answers, TroubleLinesAndWhatAgentsAndServicesAreSaid) {
  Up up;
  up.parts = {part("server", ""), part("daemon", std::nullopt, "run x"), part("web", "no port", "free 8791")};
  EXPECT_EQ(Up::troubles(up), (std::vector<std::string>{"server: ", "web: no port free 8791"}));

  EXPECT_EQ(Agent::said(agent("crew", "ann", "", "blocked")), "crew member ann, waits at a question in its pane");
  EXPECT_EQ(Agent::said(agent("bead", "b-1", "review", "unknown")), "bead b-1 (stage review), could not be asked");
  EXPECT_EQ(Agent::said(agent("bead", "b-2", "", "idle")), "bead b-2");

  Down down;
  down.agents = {agent("bead", "b-0", "", "idle"), agent("bead", "b-1", "", "working"),
                 agent("bead", "b-2", "", "Working"), agent("bead", "b-3", "", "unknown"),
                 agent("crew", "ann", "", "blocked")};
  auto named = Down::named(down);
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(&named[0].get(), &down.agents[1]);
  EXPECT_EQ(&named[1].get(), &down.agents[3]);
  EXPECT_EQ(&named[2].get(), &down.agents[4]);

  Down failed;
  failed.parts = {part("server", "still up")};
  failed.agents = {agent("bead", "b-1", "build", "working")};
  failed.agents[0].error = "would not stop";
  EXPECT_EQ(Down::troubles(failed),
            (std::vector<std::string>{"bead b-1 (stage build): would not stop", "server: still up"}));

  LoginUnit web;
  web.part = "web";
  web.result = "installed";
  web.file = "/u/web.service";
  web.detail = "enabled";
  EXPECT_EQ(LoginUnit::said(web), "web view: installed: /u/web.service: enabled");
  LoginUnit bdp;
  bdp.part = "bdp";
  bdp.result = "installed";
  bdp.file = "f";
  bdp.error = "no systemd";
  bdp.do_ = "install it";
  EXPECT_EQ(LoginUnit::said(bdp), "BDP server: NOT no systemd install it");
  LoginUnit other;
  other.part = "mill";
  EXPECT_EQ(LoginUnit::said(other), "mill: ");
  other.result = "found";
  EXPECT_EQ(LoginUnit::said(other), "mill: installed already");
  other.part = "drovr";
  other.result = "left";
  EXPECT_EQ(LoginUnit::said(other), "drovr's server: left as it is");
  other.part = "daemon";
  other.result = "gone";
  EXPECT_EQ(LoginUnit::said(other), "daemon: gone");
}

}  // namespace
