#include "api/address.h"

#include <gtest/gtest.h>

namespace {

using api::Address;
using api::AddressRole;

struct Parsed {
  const char* input;
  AddressRole role;
  const char* host;
  const char* authority;
  const char* base;
  std::uint16_t port;
  bool https;
  const char* shown;
};

TEST(AddressParse, Accepts) {
  const Parsed cases[] = {
      {"  https://yard.example.com/ \n", AddressRole::Yard, "yard.example.com", "yard.example.com", "", 443, true,
       "https://yard.example.com"},
      {"https://Yard.Example:8443/base//", AddressRole::Yard, "Yard.Example", "Yard.Example:8443", "/base", 8443, true,
       "https://Yard.Example:8443/base"},
      {"https://h///", AddressRole::WebView, "h", "h", "", 443, true, "https://h"},
      {"https://h/a/b", AddressRole::WebView, "h", "h", "/a/b", 443, true, "https://h/a/b"},
      {"http://localhost", AddressRole::Yard, "localhost", "localhost", "", 80, false, "http://localhost"},
      {"http://LocalHost:9/x", AddressRole::RunBase, "LocalHost", "LocalHost:9", "/x", 9, false, "http://LocalHost:9/x"},
      {"http://127.1.2.3:8080", AddressRole::Yard, "127.1.2.3", "127.1.2.3:8080", "", 8080, false, "http://127.1.2.3:8080"},
      {"http://[::1]", AddressRole::WebView, "::1", "[::1]", "", 80, false, "http://[::1]"},
      {"http://[0:0:0:0:0:0:0:1]:81", AddressRole::Yard, "0:0:0:0:0:0:0:1", "[0:0:0:0:0:0:0:1]:81", "", 81, false,
       "http://[0:0:0:0:0:0:0:1]:81"},
      {"https://[2001:db8::7]:444/v", AddressRole::Yard, "2001:db8::7", "[2001:db8::7]:444", "/v", 444, true,
       "https://[2001:db8::7]:444/v"},
      {"https://h:+80", AddressRole::Yard, "h", "h:+80", "", 80, true, "https://h:+80"},
      {"https://h:0", AddressRole::Yard, "h", "h:0", "", 0, true, "https://h:0"},
      {"https://h:65535", AddressRole::Yard, "h", "h:65535", "", 65535, true, "https://h:65535"},
      {"https://caf\xc3\xa9.example", AddressRole::Yard, "caf\xc3\xa9.example", "caf\xc3\xa9.example", "", 443, true,
       "https://caf\xc3\xa9.example"},
  };
  for (const auto& c : cases) {
    auto a = Address::parse_as(c.input, c.role);
    ASSERT_TRUE(a) << c.input << ": " << a.error();
    EXPECT_EQ(a->host(), c.host) << c.input;
    EXPECT_EQ(a->authority(), c.authority) << c.input;
    EXPECT_EQ(a->base(), c.base) << c.input;
    EXPECT_EQ(a->port(), c.port) << c.input;
    EXPECT_EQ(a->https(), c.https) << c.input;
    EXPECT_EQ(a->text(), c.shown) << c.input;
  }
}

TEST(AddressParse, Refuses) {
  struct Case {
    std::string input;
    AddressRole role;
    std::string sentence;
  };
  const std::string lead = " is no address of a yard: ";
  const std::string no_host = "it names no host";
  const Case cases[] = {
      {"HTTPS://h", AddressRole::Yard,
       "\"HTTPS://h\" is no address of a yard: one starts with https://, or with http:// for a yard on this machine"},
      {"ftp://h", AddressRole::WebView,
       "\"ftp://h\" is no address of the web view: one starts with https://, or with http:// for the web view on "
       "this machine"},
      {"", AddressRole::RunBase,
       "\"\" is no address of the run base: one starts with https://, or with http:// for the run base on this "
       "machine"},
      {"https://user@h", AddressRole::Yard,
       "\"https://user@h\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://h/?q=1", AddressRole::Yard, "\"https://h/?q=1\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://h/#top", AddressRole::Yard, "\"https://h/#top\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://h /x", AddressRole::Yard, "\"https://h /x\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://h\xc2\xa0x", AddressRole::Yard,
       "\"https://h\\u{a0}x\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://h\x1b", AddressRole::Yard, "\"https://h\\u{1b}\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://h\xc2\x85x", AddressRole::Yard,
       "\"https://h\\u{85}x\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://h\xff", AddressRole::Yard, "\"https://h\\x{ff}\"" + lead + "it has no space, no query, no # and no name before an @"},
      {"https://", AddressRole::Yard, "\"https://\"" + lead + no_host},
      {"https:///base", AddressRole::Yard, "\"https:///base\"" + lead + no_host},
      {"https://:80", AddressRole::Yard, "\"https://:80\"" + lead + no_host},
      {"https://a:b:80", AddressRole::Yard, "\"https://a:b:80\"" + lead + no_host},
      {"https://[::1", AddressRole::Yard, "\"https://[::1\"" + lead + no_host},
      {"https://[fe80::1%eth0]", AddressRole::Yard, "\"https://[fe80::1%eth0]\"" + lead + no_host},
      {"https://[not-v6]", AddressRole::Yard, "\"https://[not-v6]\"" + lead + no_host},
      {"https://[::1]x", AddressRole::Yard, "\"https://[::1]x\"" + lead + no_host},
      {"https://a]b", AddressRole::Yard, "\"https://a]b\"" + lead + no_host},
      {"https://h:", AddressRole::Yard, "\"https://h:\"" + lead + "\"\" is no port"},
      {"https://[::1]:", AddressRole::Yard, "\"https://[::1]:\"" + lead + "\"\" is no port"},
      {"https://h:65536", AddressRole::Yard, "\"https://h:65536\"" + lead + "\"65536\" is no port"},
      {"https://h:-1", AddressRole::Yard, "\"https://h:-1\"" + lead + "\"-1\" is no port"},
      {"https://h:+", AddressRole::Yard, "\"https://h:+\"" + lead + "\"+\" is no port"},
      {"https://h:8a", AddressRole::Yard, "\"https://h:8a\"" + lead + "\"8a\" is no port"},
      {" http://10.0.0.2 ", AddressRole::Yard,
       "http://10.0.0.2 is refused: plain http is for a yard on this machine alone (127.0.0.1, ::1, localhost). "
       "The token would cross the network for anyone to read. Give the https:// address of what stands in front of the yard's listener."},
      {"http://10.0.0.2", AddressRole::WebView,
       "http://10.0.0.2 is refused: plain http is for the web view on this machine alone (127.0.0.1, ::1, "
       "localhost). Give the https:// address of what stands in front of the view."},
      {"http://10.0.0.2", AddressRole::RunBase,
       "http://10.0.0.2 is refused: plain http is for the run base on this machine alone (127.0.0.1, ::1, "
       "localhost). Give the https:// address of what stands in front of the sandbox origin."},
      {"http://[::ffff:127.0.0.1]", AddressRole::RunBase,
       "http://[::ffff:127.0.0.1] is refused: plain http is for the run base on this machine alone (127.0.0.1, ::1, "
       "localhost). Give the https:// address of what stands in front of the sandbox origin."},
      {"http://localhost.evil", AddressRole::RunBase,
       "http://localhost.evil is refused: plain http is for the run base on this machine alone (127.0.0.1, ::1, "
       "localhost). Give the https:// address of what stands in front of the sandbox origin."},
  };
  for (const auto& c : cases) {
    auto a = Address::parse_as(c.input, c.role);
    ASSERT_FALSE(a) << c.input;
    EXPECT_EQ(a.error(), c.sentence) << c.input;
  }
}

TEST(AddressHere, NamesThisMachine) {
  struct Case {
    const char* host;
    bool here;
  };
  const Case cases[] = {
      {"localhost", true},   {"LOCALHOST", true},     {"localhost.", false}, {"127.0.0.1", true},
      {"127.255.0.9", true}, {"128.0.0.1", false},    {"0127.0.0.1", false}, {"127.1", false},
      {"::1", true},         {"0::1", true},          {"::2", false},        {"::ffff:127.0.0.1", false},
      {"", false},           {"localhos", false},
  };
  for (const auto& c : cases) EXPECT_EQ(api::here(c.host), c.here) << c.host;
}

Address parse(const char* text, AddressRole role = AddressRole::Yard) {
  auto a = Address::parse_as(text, role);
  EXPECT_TRUE(a) << text;
  return *a;
}

TEST(AddressIs, SameEndpoint) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"https://h", "https://h:443", true},
      {"https://H.example/x/", "https://h.EXAMPLE:443/x", true},
      {"https://h/x", "https://h/X", false},
      {"https://h:444", "https://h", false},
      {"http://localhost:443", "https://localhost", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.a).is(parse(c.b)), c.same) << c.a << " " << c.b;
}

TEST(AddressUrls, BuildsWebAddresses) {
  auto a = parse("https://yard.example:8443/base/");
  EXPECT_EQ(a.telemetry_url(), "https://yard.example:8443/base/telemetry");
  EXPECT_EQ(a.bead_url(""), std::nullopt);
  EXPECT_EQ(a.bead_url("b-12 x/y"), "https://yard.example:8443/base/beads/b-12%20x%2Fy");
  EXPECT_EQ(a.page_url("abcDEF09"), "https://yard.example:8443/base/blobs/abcDEF09");
  EXPECT_EQ(a.page_url("xyz"), std::nullopt);
  EXPECT_EQ(a.page_url(""), std::nullopt);
  EXPECT_EQ(a.file_url("abc", ""), "https://yard.example:8443/base/blobs/abc");
  EXPECT_EQ(a.file_url("abc", "r\xc3\xa9sum\xc3\xa9.pdf"), "https://yard.example:8443/base/blobs/abc/r%C3%A9sum%C3%A9.pdf");
  EXPECT_EQ(a.file_url("ab/c", "x"), std::nullopt);
}

TEST(AddressEncode, PercentEncodesBytes) {
  EXPECT_EQ(api::encode_name("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(api::encode_name("a b/c%"), "a%20b%2Fc%25");
  EXPECT_EQ(api::encode_name("\xc3\xa9"), "%C3%A9");
}

TEST(AddressRunBase, SameHostPort8789) {
  EXPECT_EQ(parse("http://127.0.0.1:8791/view", AddressRole::WebView).run_base().text(), "http://127.0.0.1:8789");
  EXPECT_EQ(parse("https://[::1]/").run_base().text(), "https://[::1]:8789");
  auto rb = parse("https://Host.example:1/x").run_base();
  EXPECT_EQ(rb.text(), "https://Host.example:8789");
  EXPECT_EQ(rb.port(), 8789);
  EXPECT_EQ(rb.base(), "");
  EXPECT_EQ(rb.host(), "Host.example");
}

TEST(AddressSocket, PathFromEnvironment) {
  EXPECT_EQ(api::socket_path_from("/s", "/home/op"), "/s/yard.sock");
  EXPECT_EQ(api::socket_path_from("", "/home/op"), "/home/op/.shuntr/yard.sock");
  EXPECT_EQ(api::socket_path_from(nullptr, "/home/op"), "/home/op/.shuntr/yard.sock");
  EXPECT_EQ(api::socket_path_from(nullptr, nullptr), ".shuntr/yard.sock");
}

}  // namespace

#include "api/member.h"

namespace {

TEST(MemberYard, SplitsOwnerAndYard) {
  struct Case {
    const char* text;
    std::optional<api::MemberYard> want;
  };
  const Case cases[] = {
      {" ann/lab \n", api::MemberYard{"ann", "lab"}},
      {"ann/lab/x", std::nullopt},
      {"/lab", std::nullopt},
      {"ann/", std::nullopt},
      {"an n/lab", std::nullopt},
      {"ann/l\xe2\x80\x83" "ab", std::nullopt},
      {"lab", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(api::member_yard(c.text), c.want) << c.text;
}

TEST(MemberYard, KeptEdgeYard) {
  struct Case {
    const char* edge_yard;
    const char* handle;
    const char* want;
  };
  const Case cases[] = {
      {"ann/lab", " ann ", "lab"},
      {"ann/lab", "bob", "ann/lab"},
      {"ann/lab", "", "ann/lab"},
      {"  lab  ", "ann", "lab"},
      {"", "ann", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(api::kept_edge_yard(c.edge_yard, c.handle), c.want) << c.edge_yard;
}

}  // namespace
