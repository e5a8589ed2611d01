// A certificate authority made at run time for TLS tests, and leaf certificates it signs.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace support {

struct KeyPair {
  std::string cert_pem;
  std::string key_pem;
};

// When a certificate is valid.
struct Dates {
  std::chrono::system_clock::time_point not_before;
  std::chrono::system_clock::time_point not_after;
  // From an hour ago for thirty days.
  static Dates current();
};

class Pki {
 public:
  Pki();  // a new authority with its own key, valid now
  const std::string& ca_pem() const { return ca_.cert_pem; }
  // A server certificate for these DNS names and IP addresses, signed by the authority.
  KeyPair leaf(const std::vector<std::string>& dns, const std::vector<std::string>& ips,
               const Dates& dates = Dates::current()) const;
  // A certificate that signs itself: trusted by nobody.
  static KeyPair self_signed(const std::vector<std::string>& dns, const std::vector<std::string>& ips);

 private:
  KeyPair ca_;
};

}  // namespace support
