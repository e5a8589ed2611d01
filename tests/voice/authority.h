// The test authority, named by SSL_CERT_FILE before the process-wide TLS configuration is
// first built, so the fake speech service's certificate is trusted.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/fake_server.h"
#include "support/pki.h"

namespace voicetest {

class Authority : public testing::Environment {
 public:
  static support::Pki& pki() {
    static support::Pki p;
    return p;
  }
  void SetUp() override {
    // As the program does: a peer that hangs up makes a write fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    static support::TempDir dir;
    std::string file = dir.file("roots.pem");
    std::ofstream(file) << pki().ca_pem();
    setenv("SSL_CERT_FILE", file.c_str(), 1);
    // The log goes to a file of this run, where tests read its lines.
    setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
  }
  static std::string log_text() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::ifstream in(std::string(state ? state : "") + "/cabwright/cabwright.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace voicetest
