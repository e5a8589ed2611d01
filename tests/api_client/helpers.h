// What the client tests share: short limits, clients on the fake peers, the log captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "api/client.h"
#include "support/fake_server.h"
#include "support/fake_yard.h"

namespace cabtest {

// Limits in milliseconds so that every time-out happens at once.
inline api::Timing fast() {
  api::Timing t;
  t.connect = api::Millis(300);
  t.write = api::Millis(300);
  t.read = api::Millis(150);
  t.repeat = api::Millis(1);
  t.replacing = api::Millis(200);
  t.replacing_pause = api::Millis(1);
  return t;
}

inline api::Address address(const std::string& text) {
  auto a = api::Address::parse_as(text, api::AddressRole::Yard);
  if (!a) ADD_FAILURE() << a.error();
  return *a;
}

inline api::Client on_socket(const std::string& path, api::Timing t = fast()) {
  return api::Client(api::Way::socket(path), t);
}

inline api::Client at(const std::string& text, std::string token = "device-token",
                      std::optional<std::string> session = std::nullopt, std::string edge_yard = {},
                      api::Timing t = fast()) {
  return api::Client(api::Way::remote(address(text), std::move(token), std::move(session), std::move(edge_yard)), t);
}

// The log goes to a folder of the test's own and standard error is read back.
class LogCapture {
 public:
  LogCapture() {
    static support::TempDir state;
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    testing::internal::CaptureStderr();
  }
  // Every "cabwright: " line written so far, without the prefix.
  std::vector<std::string> lines() {
    std::string text = testing::internal::GetCapturedStderr();
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
      auto nl = text.find('\n', pos);
      std::string line = text.substr(pos, nl - pos);
      if (line.rfind("cabwright: ", 0) == 0) out.push_back(line.substr(11));
      pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    taken_ = true;
    return out;
  }
  ~LogCapture() {
    if (!taken_) testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

}  // namespace cabtest
