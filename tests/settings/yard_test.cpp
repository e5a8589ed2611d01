#include <gtest/gtest.h>

#include "settings/yard.h"
#include "support/scratch.h"

namespace {

using settings::Yard;

TEST(YardEntry, HostOf) {
  struct Case {
    const char* address;
    const char* host;
  };
  const Case cases[] = {
      {"https://[2001:db8::1]:8443/base", "2001:db8::1"},
      {"http://127.0.0.1:8791/", "127.0.0.1"},
      {"https://lab.example.com/x", "lab"},
      {"https://Lab.Example:9", "Lab"},
      {"lab.example.com:80/x", "lab"},
      {"https://[::1", "::1"},
      {"https://single", "single"},
      {"", ""},
      {"https://", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(settings::host_of(c.address), c.host) << c.address;
}

TEST(YardEntry, ToldApart) {
  std::vector<Yard> in = {Yard::near("a", ""), Yard::near("  a ", ""), Yard::near("", ""),
                          Yard::far("", "https://h.example", "t"), Yard::far(" ", "https://h.example", "t2"),
                          Yard::near("A", ""), Yard::near("a 2", ""), Yard::far("", "https:// h\n/x", "t3"),
                          Yard::far("", "https://\t:80", "t4")};
  std::vector<std::string> want = {"a", "a 2", "yard", "h", "h 2", "A", "a 2 2", "h 3", "yard 2"};
  auto out = settings::told_apart(in);
  ASSERT_EQ(out.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(out[i].name, want[i]) << i;
}

TEST(YardEntry, ConstructorsAndTests) {
  Yard a = Yard::hosted("n", "https://e.example", "t", "s");
  EXPECT_EQ(a.address, "https://e.example");
  EXPECT_EQ(a.session_file, "s");
  EXPECT_TRUE(a.is_hosted());
  EXPECT_FALSE(Yard::far("n", "https://e.example", "t").is_hosted());
  EXPECT_TRUE(Yard::near("n", "/s").on_this_machine());

  Yard b = a;
  b.web_view = "https://v.example";
  b.run_base = "https://r.example";
  EXPECT_TRUE(a.same_yard(b));
  EXPECT_FALSE(a == b);
  b.account = "x";
  EXPECT_FALSE(a.same_yard(b));
}

TEST(YardEntry, MemberAndTitle) {
  struct Case {
    Yard yard;
    std::optional<api::MemberYard> member;
    const char* title;
  };
  Yard other = Yard::hosted("lab", "https://e.example", "t", "s");
  other.edge_yard = "bob/lab";
  other.handle = "ann";
  Yard own = other;
  own.handle = " bob ";
  Yard far = Yard::far("lab", "https://e.example", "t");
  far.edge_yard = "bob/lab";
  Yard plain = other;
  plain.edge_yard = "lab";
  const Case cases[] = {
      {other, api::MemberYard{"bob", "lab"}, "lab \xe2\x80\x94 member of bob's yard"},
      {own, std::nullopt, "lab"},
      {far, std::nullopt, "lab"},
      {plain, std::nullopt, "lab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.yard.member(), c.member);
    EXPECT_EQ(c.yard.title(), c.title);
  }
}

TEST(YardEntry, UsualView) {
  const std::filesystem::path own = "/home/op/.shuntr/yard.sock";
  struct Case {
    Yard yard;
    bool usual;
  };
  Yard with_address = Yard::far("f", "https://f.example", "t");
  with_address.socket = own.native();
  const Case cases[] = {
      {Yard::near("a", ""), true},
      {Yard::near("a", "/home/op/.shuntr/yard.sock/"), true},
      {Yard::near("a", "/home//op/./.shuntr/yard.sock"), true},
      {Yard::near("a", "/home/op/other.sock"), false},
      {Yard::near("a", "/home/op/x/../.shuntr/yard.sock"), false},
      {with_address, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.yard.usual_view(own), c.usual ? std::optional<std::string>("http://127.0.0.1:8791/") : std::nullopt)
        << c.yard.socket;
  }
}

TEST(YardEntry, JsonForms) {
  EXPECT_EQ(json::write(Yard::near("only", "").to_json()), R"({"name":"only"})");
  EXPECT_EQ(json::write(Yard::near("", "").to_json()), R"({"name":""})");
  Yard y = Yard::hosted("n", "https://e.example", "t", "s");
  y.run_base = "https://r.example";
  EXPECT_EQ(json::write(y.to_json()),
            R"({"name":"n","address":"https://e.example","token_file":"t","session_file":"s","run_base":"https://r.example"})");
  EXPECT_EQ(Yard::from_json(y.to_json()).value(), y);
}

TEST(YardEntry, Holds) {
  support::Scratch dir;
  const auto settings_file = dir / "settings.json";
  Yard y = Yard::hosted("n", "https://e.example", "n.token", "/elsewhere/n.session");
  EXPECT_TRUE(settings::holds(y, dir / "n.token", settings_file));
  EXPECT_TRUE(settings::holds(y, "/elsewhere/./n.session", settings_file));
  EXPECT_FALSE(settings::holds(y, dir / "other.token", settings_file));
  // A bare name without a settings file resolves to nothing, and so holds nothing.
  EXPECT_FALSE(settings::holds(y, dir / "n.token", std::nullopt));
  Yard bad = Yard::far("b", "https://e.example", "a/b");
  EXPECT_FALSE(settings::holds(bad, dir / "a/b", settings_file));
}

}  // namespace
