#include "session/login.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(LoginName, FirstSetValidAndNotEmpty) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* want;
  };
  const Case cases[] = {
      {{{"SHUNTR_ACTOR", "ann"}, {"USER", "root"}, {"LOGNAME", "log"}}, "ann"},
      {{{"SHUNTR_ACTOR", ""}, {"USER", "root"}, {"LOGNAME", "log"}}, "root"},
      {{{"SHUNTR_ACTOR", "\xff"}, {"USER", ""}, {"LOGNAME", "log"}}, "log"},
      {{{"USER", "  "}}, "  "},
      {{{"LOGNAME", "caf\xc3\xa9"}}, "caf\xc3\xa9"},
      {{}, ""},
      {{{"USER", "\xc3"}}, ""},
  };
  for (const auto& c : cases) {
    auto got = session::login_name_from([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
