#include "yard/env.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scratch.h"
#include "yard/kept.h"

namespace {

using settings::Settings;
using settings::Yard;
using support::read_file;
using support::Scratch;
namespace fs = std::filesystem;

class Opening : public ::testing::Test {
 protected:
  // A credential file written as the program writes it, or with given text.
  void keep(const std::string& name, const std::string& text, mode_t mode = 0600) {
    support::write_file(dir / name, text);
    ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
  }
  static Settings listing(std::vector<Yard> yards, std::string open = "") {
    Settings s;
    s.yards = std::move(yards);
    s.open = std::move(open);
    return s;
  }
  yard::Env env(const char* yard = nullptr, const char* token_file = nullptr) const {
    return yard::Env::from(yard, token_file, "/run/shuntr/yard.sock");
  }
  util::Result<api::Client> open(const Settings& s, const yard::Env& e) const { return e.open(s, settings_file); }
  std::string refusal(const Settings& s, const yard::Env& e) const {
    auto got = open(s, e);
    EXPECT_FALSE(got);
    return got ? std::string("(opened)") : got.error();
  }
  const api::Way::Remote& remote(const util::Result<api::Client>& got) const {
    EXPECT_TRUE(got) << (got ? "" : got.error());
    static const api::Way::Remote none{*api::Address::parse_as("https://none.example", api::AddressRole::Yard), "", {}, ""};
    if (!got || got->way().address_route() == nullptr) return none;
    return *got->way().address_route();
  }

  Scratch dir;
  fs::path settings_file = dir / "settings.json";
};

TEST_F(Opening, EnvironmentValues) {
  auto e = yard::Env::from("", "", "/s");
  EXPECT_EQ(e.yard, std::nullopt);
  EXPECT_EQ(e.token_file, std::nullopt);
  e = yard::Env::from("https://y\xff", " rel/t ", "/s");
  EXPECT_EQ(e.yard, "https://y\xef\xbf\xbd");
  EXPECT_EQ(e.token_file, fs::path(" rel/t "));

  support::ScopedEnv vars;
  vars.set("CABWRIGHT_YARD", "https://env.example");
  vars.set("CABWRIGHT_TOKEN_FILE", nullptr);
  vars.set("SHUNTR_HOME", (dir / "home").c_str());
  auto read = yard::Env::read();
  EXPECT_EQ(read.yard, "https://env.example");
  EXPECT_EQ(read.token_file, std::nullopt);
  EXPECT_EQ(read.socket, dir / "home/yard.sock");
}

TEST_F(Opening, YardsOnThisMachine) {
  auto got = open(listing({Yard::near("a", "")}), env());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got->way().socket_path(), "/run/shuntr/yard.sock");

  got = open(listing({Yard::near("a", ""), Yard::near("b", "/srv/b.sock")}, "b"), env());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got->way().socket_path(), "/srv/b.sock");

  // An open name that is listed nowhere opens the first yard.
  got = open(listing({Yard::near("a", "/srv/a.sock"), Yard::near("b", "/srv/b.sock")}, "zzz"), env());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got->way().socket_path(), "/srv/a.sock");

  EXPECT_EQ(refusal(listing({Yard::near("a", "run/yard.sock")}), env()),
            "\"run/yard.sock\" is no path of a socket: the yard a wants it whole, from /, where the settings are kept.");
  Settings empty;
  empty.yards.clear();
  got = open(empty, env());
  ASSERT_TRUE(got);
  EXPECT_EQ(*got->way().socket_path(), "/run/shuntr/yard.sock");

  // An empty CABWRIGHT_YARD is no address.
  got = open(listing({Yard::near("a", "")}), env(""));
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->way().is_socket());
}

TEST_F(Opening, YardAtAnAddressAndBinding) {
  keep("lab.token", "tok");
  const Settings s = listing({Yard::far("lab", "https://lab.example/base", "lab.token")});
  auto got = open(s, env());
  EXPECT_EQ(remote(got).device_token, "tok");
  EXPECT_EQ(remote(got).session_token, std::nullopt);
  EXPECT_EQ(remote(got).edge_yard, "");
  // Bound on first use, after a line feed the file lacked.
  EXPECT_EQ(read_file(dir / "lab.token"), "tok\nhttps://lab.example/base\n");

  got = open(s, env());
  EXPECT_EQ(remote(got).device_token, "tok");
  EXPECT_EQ(read_file(dir / "lab.token"), "tok\nhttps://lab.example/base\n");

  // The host's case does not matter; the port, scheme and base do.
  EXPECT_TRUE(open(listing({Yard::far("lab", "https://LAB.example/base/", "lab.token")}), env()));
  for (const char* other : {"https://lab.example:444/base", "https://lab.example/other", "http://localhost/base"}) {
    auto a = api::Address::parse_as(other, api::AddressRole::Yard);
    ASSERT_TRUE(a);
    EXPECT_EQ(refusal(listing({Yard::far("lab", other, "lab.token")}), env()),
              "The token in " + (dir / "lab.token").native() +
                  " is of this device at https://lab.example/base, and is not sent to " + a->text() +
                  ": whoever answers there would call that yard as you. Pair this device with the yard at " +
                  a->text() + " in the settings, with a code its operator opens: shuntr user device pair <user> <device>");
  }
}

TEST_F(Opening, BindingKeepsAFinalLineFeed) {
  keep("marked.token", "tok\n!cabwright-token-v1\n");
  auto got = open(listing({Yard::far("m", "https://m.example", "marked.token")}), env());
  EXPECT_EQ(remote(got).device_token, "tok");
  EXPECT_EQ(read_file(dir / "marked.token"), "tok\n!cabwright-token-v1\nhttps://m.example\n");
}

TEST_F(Opening, BindingThatCannotWrite) {
  keep("lab.token", "tok\n");
  // A file-size limit at the file's size refuses the append, even to root.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_signal = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  auto got = open(listing({Yard::far("lab", "https://lab.example", "lab.token")}), env());
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_signal);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "The token file " + (dir / "lab.token").native() +
                             " has no saved yard address and cannot be safely bound to https://lab.example; no request "
                             "was sent. Pair this device with that yard.");
  EXPECT_EQ(read_file(dir / "lab.token"), "tok\n");
}

TEST_F(Opening, HostedYards) {
  keep("h.token", "tok\n!cabwright-token-v1\nhttps://edge.example\n");
  keep("h.session", "sess\n!cabwright-session-v1\n");
  Yard h = Yard::hosted("h", "https://edge.example", "h.token", "h.session");
  h.edge_yard = " bob/lab ";
  auto got = open(listing({h}), env());
  EXPECT_EQ(remote(got).device_token, "tok");
  EXPECT_EQ(remote(got).session_token, "sess");
  EXPECT_EQ(remote(got).edge_yard, "bob/lab");
  EXPECT_EQ(read_file(dir / "h.session"), "sess\n!cabwright-session-v1\nhttps://edge.example\n");

  keep("other.session", "sess\n!cabwright-session-v1\nhttps://other.example\n");
  Yard o = Yard::hosted("o", "https://edge.example", "h.token", "other.session");
  EXPECT_EQ(refusal(listing({o}), env()),
            "The session in " + (dir / "other.session").native() +
                " is this yard's sign-in at https://other.example, and is not sent to https://edge.example: whoever "
                "answers there could sign in as you. Sign in to the yard at https://edge.example.");

  // The session is checked before the token.
  Yard missing = Yard::hosted("m", "https://edge.example", "nothing.token", "nothing.session");
  EXPECT_EQ(refusal(listing({missing}), env()),
            "Not signed in: " + (dir / "nothing.session").native() + " is not there. Sign in to this hosted yard again.");
}

TEST_F(Opening, RefusalsOfFilesAndSharing) {
  keep("t", "tok\n");
  keep("open.token", "tok\n", 0644);
  struct Case {
    Settings settings;
    std::string sentence;
  };
  const std::string d = dir.path().native();
  const Case cases[] = {
      {listing({Yard::hosted("h", "https://e.example", "t", "t")}),
       "The yard h keeps its session in its device token's file, " + d +
           "/t, and is not opened until they differ: name another for one of them where the settings are kept."},
      {listing({Yard::far("a", "https://a.example", "t"), Yard::far("b", "https://b.example", "t")}),
       "The yards a and b have one token file between them, " + d +
           "/t, and neither is opened or paired until their files differ: name another for one of them where the "
           "settings are kept."},
      {listing({Yard::hosted("a", "https://a.example", "a.token", "t"), Yard::far("b", "https://b.example", "t")}),
       "The yard a keeps its session in the file the yard b keeps a token in, " + d +
           "/t, and is not opened until they differ: name another for one of them where the settings are kept."},
      {listing({Yard::far("a", "https://a.example", "")}),
       "\"\" names no token file: one is a bare name, for a file beside the settings, or a whole path from /."},
      {listing({Yard::far("a", "http://10.0.0.9", "t")}),
       "http://10.0.0.9 is refused: plain http is for a yard on this machine alone (127.0.0.1, ::1, localhost). The "
       "token would cross the network for anyone to read. Give the https:// address of what stands in front of the yard's listener."},
      {listing({Yard::far("a", "https://a.example", "open.token")}),
       "The token file " + d + "/open.token is open to others (mode 0644), and is refused: whoever reads it calls "
       "the yard as you. Make it yours alone: chmod 600 " + d + "/open.token"},
      {listing({Yard::far("a", "https://a.example", "missing.token")}),
       "This device has no token: " + d + "/missing.token is not there. Pair it in the settings, with a code the "
       "yard's operator opens: shuntr user device pair <user> <device>"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.settings, env()), c.sentence);

  fs::create_directory(dir / "folder.token");
  EXPECT_EQ(env().token_of(listing({Yard::far("a", "https://a.example", "folder.token")}), "a", settings_file).error(),
            "The token file " + d + "/folder.token is not a regular file, and is refused.");
  EXPECT_EQ(env().token_of(listing({Yard::near("a", "")}), "b", settings_file).error(),
            "The settings list no yard called b.");
  EXPECT_EQ(env().session_of(listing({Yard::near("a", "")}), "b", settings_file).error(),
            "The settings list no yard called b.");
  EXPECT_EQ(env().session_of(listing({Yard::far("a", "https://a.example", "t")}), "a", settings_file).value(),
            std::nullopt);
}

TEST_F(Opening, TheEnvironmentsYard) {
  keep("yard.token", "envtok\n");
  Yard listed = Yard::hosted("listed", "https://listed.example", "listed.token", "listed.session");
  const Settings s = listing({listed});
  auto got = open(s, env("https://env.example"));
  EXPECT_EQ(remote(got).device_token, "envtok");
  EXPECT_EQ(remote(got).session_token, std::nullopt);
  EXPECT_EQ(remote(got).address.text(), "https://env.example");

  keep("own.token", "owntok\n!cabwright-token-v1\nhttps://env.example\n");
  got = open(s, env("https://env.example", (dir / "own.token").c_str()));
  EXPECT_EQ(remote(got).device_token, "owntok");

  EXPECT_EQ(refusal(s, env("ftp://env.example")),
            "\"ftp://env.example\" is no address of a yard: one starts with https://, or with http:// for a yard on "
            "this machine");
  EXPECT_EQ(env("https://env.example").open(s, std::nullopt).error(),
            "There is no home directory to keep this device's token in. Name a file for it: CABWRIGHT_TOKEN_FILE");
  EXPECT_EQ(refusal(s, env("https://env.example", settings_file.c_str())),
            "The environment's token file " + settings_file.native() +
                " is the file the settings are kept in, and cannot be used for a token.");

  // A listed yard at the same endpoint may share the file; one elsewhere may not.
  EXPECT_TRUE(open(listing({Yard::far("same", "https://ENV.example:443/", "yard.token")}), env("https://env.example")));
  EXPECT_EQ(refusal(listing({Yard::near("n", ""), Yard::far("far", "https://far.example", "yard.token")}),
                    env("https://env.example")),
            "The environment's yard at https://env.example and the listed yard far at https://far.example share one "
            "token file, " + (dir / "yard.token").native() +
                ", and neither may use it for the other: set CABWRIGHT_TOKEN_FILE to a different file.");
}

TEST(Typed, SplitsAddressAndEdgeYard) {
  struct Case {
    const char* address;
    const char* edge_yard;
    yard::Typed want;
  };
  const Case cases[] = {
      {" https://edge.example/#bob/lab ", "", {"https://edge.example", "bob/lab"}},
      {"https://edge.example/# bob/lab ", "  ", {"https://edge.example", "bob/lab"}},
      {"https://edge.example/#bob/lab", " ann/x ", {"https://edge.example", "ann/x"}},
      {"https://edge.example/a#b#c", "", {"https://edge.example/a#b", "c"}},
      {"https://edge.example///", "", {"https://edge.example", ""}},
      {"", "", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(yard::typed(c.address, c.edge_yard), c.want) << c.address;
}

}  // namespace
