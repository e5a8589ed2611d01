// Signing in to an edge and pairing this device, over TLS to a fake edge and identity server
// and to a fake yard at an address: the files written and their order, and every refusal.
#include <csignal>
#include <future>

#include "api/edge.h"
#include "support/authority.h"
#include "support/fake_edge.h"
#include "window_yards/fixture.h"
#include "window/state/pairing.h"
#include "window/yards/machine_name.h"
#include "yard/kept.h"

namespace window::test {
namespace {

testing::Environment* const authority = testing::AddGlobalTestEnvironment(new support::Authority);

// The program ignores SIGPIPE from its start; the fake edge's TLS writes to a window that
// already hung up would otherwise end the test program.
struct NoPipeSignal : testing::Environment {
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};
testing::Environment* const no_pipe = testing::AddGlobalTestEnvironment(new NoPipeSignal);

using A = state::Adding;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t nl = text.find('\n', from);
    out.push_back(text.substr(from, nl - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return out;
}

class Hosted : public Yards {
 protected:
  support::KeyPair keys = support::Authority::pki().leaf({"localhost"}, {"127.0.0.1"});
  std::unique_ptr<support::FakeEdge> edge = support::FakeEdge::tls(keys.cert_pem, keys.key_pem);

  void SetUp() override {
    edge->identity().account("ann@example.test", "  pw  ", R"({"email":"ann@example.test","handle":"ann"})");
    serve_ann(edge->yard());
    serve_ann(*yard);
    write_settings(settings_of({socket_yard("here", yard->server().socket_path())}, "here"));
    open_yards("/nowhere/yard.sock");
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  }
  std::filesystem::path beside(const std::string& name) { return settings_path().parent_path() / name; }
  std::size_t edge_calls(std::string_view path) {
    std::size_t n = 0;
    for (const auto& r : edge->server().requests()) n += r.path() == path;
    return n;
  }
  void hosted_form(const std::string& yard_line, const std::string& email, const std::string& password) {
    on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.add_yard({A::Hosted{}}, win, cx); });
    type_into(&Cabwright::add_address, " " + edge->address() + " ");
    type_into(&Cabwright::add_edge_yard, yard_line);
    type_into(&Cabwright::add_email, email);
    type_into(&Cabwright::add_password, password);
    act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  }
  bool settled() { return until([](const Cabwright& c) { return !c.signing_in && !c.pairing; }); }
};

TEST_F(Hosted, SignInThenPairWritesTheSessionThenTheTokenThenTheSettings) {
  hosted_form("", " ann@example.test ", "  pw  ");
  EXPECT_EQ(line_text(&Cabwright::add_password), "") << "the password left the line";
  ASSERT_TRUE(settled());
  EXPECT_EQ(st().yard_message, "Signed in as ann@example.test: now pair this device with the code from the ready page.");
  const std::string name = "127.0.0.1";
  EXPECT_EQ(st().adding, (A{A::Pair{name}}));
  auto entry = st().settings.yard(name);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->account, "ann@example.test");
  EXPECT_EQ(entry->handle, "ann");
  EXPECT_EQ(entry->session_file, "yard-127-0-0-1.session");
  EXPECT_EQ(st().yard_name, name) << "the new yard is opened and shown";
  const auto session = beside(entry->session_file);
  EXPECT_EQ(mode_of(session), 0600u);
  const auto session_lines = lines_of(slurp(session));
  ASSERT_EQ(session_lines.size(), 3u);
  EXPECT_EQ(session_lines[1], "!cabwright-session-v1");
  EXPECT_EQ(session_lines[2], edge->address());
  EXPECT_TRUE(settings::Settings::read(settings_path()).yard(name));
  // The ready page's text, pasted whole; its code was opened at the edge.
  auto in = api::sign_in(*api::Address::parse_as(edge->address(), api::AddressRole::Yard), "ann@example.test", "  pw  ");
  ASSERT_TRUE(in);
  auto opened = api::open_pairing_hosted(*api::Address::parse_as(edge->address(), api::AddressRole::Yard),
                                         in->session_token, "", "laptop");
  ASSERT_TRUE(opened);
  type_into(&Cabwright::add_code, edge->address() + "#ann/north#" + opened->code);
  act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  ASSERT_TRUE(settled());
  EXPECT_EQ(st().yard_message, "Paired: this is the device laptop of ann in the yard north.");
  EXPECT_FALSE(st().adding);
  EXPECT_EQ(line_text(&Cabwright::add_code), "");
  const auto token = beside(st().settings.yard(name)->token_file);
  EXPECT_EQ(mode_of(token), 0600u);
  const auto token_lines = lines_of(slurp(token));
  ASSERT_EQ(token_lines.size(), 3u);
  EXPECT_EQ(token_lines[1], "!cabwright-token-v1");
  EXPECT_TRUE(edge->tokens().count(token_lines[0]));
  // The pasted yard is the member's own: only its yard part is kept.
  EXPECT_EQ(st().settings.yard(name)->edge_yard, "north");
  EXPECT_EQ(settings::Settings::read(settings_path()).yard(name)->edge_yard, "north");
}

TEST_F(Hosted, SignInRefusals) {
  struct Case {
    std::string yard_line, email, password, said;
    bool password_kept;
  };
  const Case cases[] = {
      {"", "", "pw", "An email is wanted: the Kratos account to sign in as.", true},
      {"", "ann@example.test", "", "A password is wanted: the Kratos account's.", false},
      {"bo north", "ann@example.test", "pw",
       "The yard bo north cannot be named to an edge: an edge yard is written without spaces, as the ready page "
       "shows it.",
       true},
  };
  for (const auto& c : cases) {
    hosted_form(c.yard_line, c.email, c.password);
    EXPECT_FALSE(st().signing_in);
    EXPECT_EQ(st().yard_message, c.said);
    EXPECT_EQ(line_text(&Cabwright::add_password), c.password_kept ? c.password : "");
  }
  EXPECT_EQ(edge->server().count(), 0u) << "nothing was sent";
  EXPECT_FALSE(std::filesystem::exists(beside("yard-127-0-0-1.session")));
}

TEST_F(Hosted, ARefusedSignInWritesNothingAndKeepsTheEmail) {
  const std::string before = slurp(settings_path());
  hosted_form("", "ann@example.test", "wrong");
  ASSERT_TRUE(settled());
  ASSERT_TRUE(st().yard_message);
  EXPECT_NE(st().yard_message->find("credentials are invalid"), std::string::npos) << *st().yard_message;
  EXPECT_EQ(line_text(&Cabwright::add_email), "ann@example.test");
  EXPECT_EQ(line_text(&Cabwright::add_password), "");
  EXPECT_EQ(slurp(settings_path()), before);
  EXPECT_FALSE(std::filesystem::exists(beside("yard-127-0-0-1.session")));
  EXPECT_EQ(st().adding, (A{A::Hosted{}}));
}

class Member : public Hosted {
 protected:
  void SetUp() override {
    Hosted::SetUp();
    auto origin = *api::Address::parse_as(edge->address(), api::AddressRole::Yard);
    auto in = api::sign_in(origin, "ann@example.test", "  pw  ");
    ASSERT_TRUE(in);
    auto place = yard::token_place(beside("club.session"));
    ASSERT_TRUE(place);
    ASSERT_TRUE(std::move(*place).keep_as(in->session_token, origin, yard::SESSION));
    act([&](Cabwright& w, Cabwright::Cx& cx) {
      settings::Settings next = w.settings;
      settings::Yard club = settings::Yard::hosted("club", edge->address(), "club.token", "club.session");
      club.handle = "ann";
      club.account = "ann@example.test";
      club.edge_yard = "bo/club";
      next.yards.push_back(club);
      w.set(std::move(next), cx);
      w.reopen_anew(std::nullopt, cx);
    });
  }
};

TEST_F(Member, AnEmptyCodeAsksTheEdgeToOpenAPairingThenPairsWithIt) {
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.pair_again("club", win, cx); });
  EXPECT_EQ(st().settings.section, settings::Section::Yards);
  w.update([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  EXPECT_TRUE(st().pairing);
  EXPECT_EQ(st().yard_message, "Asking the edge to open a pairing for this device…");
  // A second submit while the edge is asked starts nothing.
  w.update([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  ASSERT_TRUE(until([&](const Cabwright& c) { return !c.pairing && edge_calls("/user/pair") == 1; }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(st().yard_message, "Paired: this is the device laptop of ann in the yard north.");
  std::vector<std::string> asked;
  std::string device;
  for (const auto& r : edge->server().requests()) {
    if (r.path().rfind("/user/pair", 0) != 0) continue;
    asked.push_back(r.path());
    EXPECT_EQ(r.header("X-Edge-Yard"), "bo/club");
    if (r.path() == "/user/pairing") device = r.body;
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"/user/pairing", "/user/pair"}));
  EXPECT_NE(device.find(state::device_name(yards::machine_name().value_or(""))), std::string::npos) << device;
  EXPECT_EQ(st().yard_name, "club") << "opened anew with its token and shown";
  EXPECT_TRUE(std::filesystem::exists(beside("club.token")));
}

TEST_F(Member, AnEdgeYardThatCannotBeSentIsRefusedBeforeAsking) {
  act([](Cabwright& w, Cabwright::Cx& cx) {
    settings::Settings next = w.settings;
    for (auto& y : next.yards) {
      if (y.name == "club") y.edge_yard = "bo/clüb";
    }
    w.set(std::move(next), cx);
  });
  const std::size_t before = edge->server().count();
  act([](Cabwright& w, Cabwright::Cx& cx) { w.open_pairing("club", cx); });
  EXPECT_FALSE(st().pairing);
  ASSERT_TRUE(st().yard_message);
  EXPECT_NE(st().yard_message->find("cannot be named to an edge"), std::string::npos);
  EXPECT_EQ(edge->server().count(), before);
}

class Far : public Yards {
 protected:
  std::unique_ptr<support::FakeYard> far = support::FakeYard::tcp();
  std::shared_ptr<std::promise<void>> hold;

  void SetUp() override {
    serve_ann(*far);
    far->route("/me", support::answer(support::http(200, R"({"user":"ann","said_by":"lap","yard":"south"})")));
    far->route("/pair", [this](const support::Request& r, support::Peer& peer) {
      if (hold) hold->get_future().wait();
      if (r.body.find("\"K7Q2M9XA\"") == std::string::npos) {
        peer.write(support::http(404, ""));
        return;
      }
      peer.write(support::http(200, R"({"token":"dt-1","device":"lap","user":"ann","yard":"south"})"));
    });
    serve_ann(*yard);
    write_settings(settings_of({socket_yard("here", yard->server().socket_path())}, "here"));
    open_yards("/nowhere/yard.sock");
  }
  void far_form(const std::string& name, const std::string& address, const std::string& code) {
    on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.add_yard({A::Far{}}, win, cx); });
    type_into(&Cabwright::add_name, name);
    type_into(&Cabwright::add_address, address);
    type_into(&Cabwright::add_code, code);
    // Not run to the end: the pairing may be held at the yard.
    w.update([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  }
};

TEST_F(Far, ACodeAfterTheAddressHashPairsAndTheYardIsNamedByItsHost) {
  far_form("", far->address() + "/#K7Q2M9XA", "");
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.pairing; }));
  EXPECT_EQ(st().yard_message, "Paired: this is the device lap of ann in the yard south.");
  auto entry = st().settings.yard("127.0.0.1");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->address, far->address());
  EXPECT_EQ(st().yard_name, "127.0.0.1");
  const auto token = settings_path().parent_path() / entry->token_file;
  EXPECT_EQ(lines_of(slurp(token)), (std::vector<std::string>{"dt-1", "!cabwright-token-v1", far->address()}));
  ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
}

TEST_F(Far, AWrongCodeKeepsTheLineAndWritesNothing) {
  far_form("south", far->address(), "NOPE1234");
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.pairing; }));
  ASSERT_TRUE(st().yard_message);
  EXPECT_EQ(line_text(&Cabwright::add_code), "NOPE1234");
  EXPECT_FALSE(st().settings.yard("south"));
  EXPECT_FALSE(std::filesystem::exists(settings_path().parent_path() / "yard-south.token"));
  for (const auto& f : std::filesystem::directory_iterator(settings_path().parent_path())) {
    EXPECT_EQ(f.path().filename().native().find(".cabwright-token"), std::string::npos) << "no temporary file left";
  }
}

TEST_F(Far, AnUnwritableTokenFileIsSaidBeforeTheCodeIsSent) {
  act([&](Cabwright& w, Cabwright::Cx& cx) {
    settings::Settings next = w.settings;
    next.yards.push_back(settings::Yard::far("south", far->address(), "/proc/no-such/south.token"));
    w.set(std::move(next), cx);
  });
  on_window([](Cabwright& w, kit::Window& win, Cabwright::Cx& cx) { w.pair_again("south", win, cx); });
  type_into(&Cabwright::add_code, "K7Q2M9XA");
  act([](Cabwright& w, Cabwright::Cx& cx) { w.submit_yard(cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.pairing; }));
  ASSERT_TRUE(st().yard_message);
  EXPECT_EQ(st().yard_message->rfind("The token file /proc/no-such/south.token cannot be written (", 0), 0u)
      << *st().yard_message;
  EXPECT_NE(st().yard_message->find("The code was not sent, and is still good"), std::string::npos);
  EXPECT_EQ(calls_to(*far, "/user/pair"), 0u);
}

TEST_F(Far, ATokenWrittenForAnEntryThatWentIsTakenAwayAgain) {
  hold = std::make_shared<std::promise<void>>();
  far_form("south", far->address(), "K7Q2M9XA");
  ASSERT_TRUE(st().pairing);
  // Meanwhile another yard of that name was listed: the new entry cannot be added.
  w.update([&](Cabwright& w, Cabwright::Cx& cx) {
    settings::Settings next = w.settings;
    next.yards.push_back(settings::Yard::near("south", ""));
    w.set(std::move(next), cx);
  });
  hold->set_value();
  ASSERT_TRUE(until([](const Cabwright& c) { return !c.pairing; }));
  EXPECT_EQ(st().yard_message,
            "The yard paired this device, but its settings entry is no longer there. Add it again or remove the device "
            "at the yard: shuntr user device rm <user> <device>");
  EXPECT_FALSE(std::filesystem::exists(settings_path().parent_path() / "yard-south.token"))
      << "no entry names it, so nothing would ever remove or reuse it";
}

TEST_F(Far, RemovingAPairedYardTakesItsTokenFileOnceTheSettingsAreWritten) {
  far_form("south", far->address(), "K7Q2M9XA");
  ASSERT_TRUE(until([](const Cabwright& c) {
    return !c.pairing && c.shown_yard().model.has_value() && c.shown_yard().me.has_value();
  }));
  const auto token = settings_path().parent_path() / "yard-south.token";
  ASSERT_TRUE(std::filesystem::exists(token));
  act([](Cabwright& w, Cabwright::Cx& cx) { w.remove_yard("south", cx); });
  EXPECT_FALSE(std::filesystem::exists(token));
  ASSERT_TRUE(st().yard_message);
  EXPECT_EQ(st().yard_message->rfind("south is removed, and its token's file " + token.native() + " with it.", 0), 0u)
      << *st().yard_message;
  EXPECT_NE(st().yard_message->find("shuntr user device rm ann lap"), std::string::npos);
}

// As root too no write gets through a directory standing where the settings file was.
TEST_F(Far, ARemovalWhoseSettingsCannotBeWrittenIsTakenBack) {
  far_form("south", far->address(), "K7Q2M9XA");
  ASSERT_TRUE(until([](const Cabwright& c) {
    return !c.pairing && c.shown_yard().model.has_value() && c.shown_yard().me.has_value();
  }));
  act([](Cabwright& w, Cabwright::Cx&) {
    ASSERT_TRUE(w.writer->settle(std::chrono::milliseconds(5000)));
    w.drafts.by_yard["south"]["bo"].text = "half a thought";
  });
  const auto token = settings_path().parent_path() / "yard-south.token";
  ASSERT_TRUE(std::filesystem::exists(token));
  std::filesystem::remove(settings_path());
  std::filesystem::create_directory(settings_path());

  act([](Cabwright& w, Cabwright::Cx& cx) { w.remove_yard("south", cx); });
  ASSERT_TRUE(until([](const Cabwright& c) { return c.yard_message.has_value(); }));
  EXPECT_EQ(*st().yard_message,
            "The settings could not be written (Is a directory), so south stays in the list with its files.");
  EXPECT_TRUE(std::filesystem::exists(token));
  ASSERT_TRUE(st().settings.yard("south"));
  EXPECT_EQ(st().settings.yards.size(), 2u);
  EXPECT_EQ(st().yard_name, "south") << "shown again, as it was open";
  EXPECT_EQ(st().drafts.by_yard.at("south").at("bo").text, "half a thought") << "a draft of a conversation not shown";
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.shown_yard().model.has_value() && c.shown_yard().me.has_value();
  })) << "followed again with its token";

  // Once the settings can be written, the same removal goes through, files and all.
  std::filesystem::remove(settings_path());
  act([](Cabwright& w, Cabwright::Cx& cx) { w.remove_yard("south", cx); });
  ASSERT_TRUE(until([&](const Cabwright&) { return !std::filesystem::exists(token); }));
  EXPECT_FALSE(settings::Settings::read(settings_path()).yard("south"));
  EXPECT_FALSE(st().settings.yard("south"));
}

}  // namespace
}  // namespace window::test