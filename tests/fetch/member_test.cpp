// The one program out of a gzip'd tar archive, and every way an archive is refused.
#include <gtest/gtest.h>

#include "fetch/member.h"
#include "support/archive.h"

namespace {

std::string taken(const util::Result<std::string>& r) { return r.ok() ? *r : "refused: " + r.error(); }

using support::gzip;
using support::tar;
using support::TarEntry;

TEST(Member, TakesTheOneFile) {
  auto got = fetch::member(gzip(tar({{"bin/tool", "#!/bin/sh\necho hi\n"}})), "bin/tool");
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, "#!/bin/sh\necho hi\n");
  // A prefix and a name make the full name.
  TarEntry prefixed{"tool", "x"};
  prefixed.prefix = "pkg";
  EXPECT_EQ(taken(fetch::member(gzip(tar({prefixed})), "pkg/tool")), "x");
  EXPECT_EQ(fetch::member(gzip(tar({prefixed})), "tool").error(), "it holds \"pkg/tool\", which is not expected in it");
  // Data of a whole number of blocks, and no record padding.
  EXPECT_EQ(taken(fetch::member(gzip(tar({{"t", std::string(1024, 'a')}}, 1, 0)), "t")), std::string(1024, 'a'));
}

TEST(Member, Refusals) {
  auto one = [](TarEntry e) { return gzip(tar({e})); };
  std::string good = tar({{"tool", "data"}});
  std::string follows = good;
  follows[follows.size() - 3] = 1;
  TarEntry nul_type{"tool", "x"};
  nul_type.type = '\0';
  TarEntry off{"tool", "x"};
  off.checksum_off = 1;
  TarEntry eight{"tool", "x"};
  eight.checksum_field = "0000008";
  TarEntry link{"tool", ""};
  link.type = '2';
  TarEntry base256{"tool", "x"};
  base256.size_field = std::string("\x80\0\0\0\0\0\0\0\0\0\0\x01", 12);
  TarEntry long_size{"tool", "x"};
  long_size.size_field = "77777777777";
  TarEntry bad_name{"to\xffol", "x"};
  std::string multi = gzip(good) + gzip(good);
  std::string big = gzip(std::string(fetch::UNPACKED_MAX + 1, '\0'));
  std::string no_end = tar({{"tool", "data"}}, 0, 0);
  struct Case {
    const char* name;
    std::string archive;
    std::string reason;
  };
  for (const Case& c : {
           Case{"not gzip", "plain bytes", "it is no gzipped archive (incorrect header check)"},
           Case{"gzip cut short", gzip(good).substr(0, 20), "it is no gzipped archive (it ends early)"},
           Case{"more than 256 MiB", big, "it unpacks to more than 256 MB"},
           Case{"two gzip streams", multi, "something follows its gzipped archive"},
           Case{"no end block", gzip(no_end), "it has no end"},
           Case{"a byte after the end", gzip(follows), "something follows its end"},
           Case{"only end blocks", gzip(tar({})), "it holds no tool"},
           Case{"empty member", one({"tool", ""}), "its tool is empty"},
           Case{"checksum one off", one(off), "it is no tar archive"},
           Case{"checksum digit 8", one(eight), "it is no tar archive"},
           Case{"a name that is no text", one(bad_name), "it holds a name that is no text"},
           Case{"a folder before it", gzip(tar({{"bin/", "", '5'}, {"tool", "x"}})),
                "it holds \"bin/\", which is not expected in it"},
           Case{"a second file", gzip(tar({{"tool", "x"}, {"README", "y"}})),
                "it holds \"README\", which is not expected in it"},
           Case{"a link named like it", one(link), "its tool is no regular file"},
           Case{"twice", gzip(tar({{"tool", "x"}, {"tool", "y"}})), "it holds tool twice"},
           Case{"base-256 size", one(base256), "its tool has no size"},
           Case{"data past the end", gzip(tar({long_size}, 0, 0)), "it ends in the middle of a file"},
       }) {
    auto r = fetch::member(c.archive, "tool");
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error(), c.reason) << c.name;
  }
  EXPECT_EQ(taken(fetch::member(gzip(tar({nul_type})), "tool")), "x");
}

}  // namespace
