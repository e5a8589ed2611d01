// The test authority (trusted for the fake speech service), the log in a folder of this run,
// and broken pipes ignored as the program ignores them.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/authority.h"
#include "support/fake_server.h"

namespace voicetest {

class Authority : public support::Authority {
 public:
  void SetUp() override {
    support::Authority::SetUp();
    // A peer that hangs up makes a write fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    static support::TempDir state;
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
  }
  static std::string log_text() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::ifstream in(std::string(state ? state : "") + "/cabwright/cabwright.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace voicetest
