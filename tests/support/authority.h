// A certificate authority made for one test program and named by SSL_CERT_FILE before any
// test runs, since the process-wide TLS configuration reads the roots once.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/fake_server.h"
#include "support/pki.h"

namespace support {

class Authority : public testing::Environment {
 public:
  static Pki& pki() {
    static Pki p;
    return p;
  }
  void SetUp() override {
    static TempDir dir;
    std::string file = dir.file("roots.pem");
    std::ofstream(file) << pki().ca_pem();
    setenv("SSL_CERT_FILE", file.c_str(), 1);
  }
};

}  // namespace support
