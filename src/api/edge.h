// Signing in to an edge through its identity server's native login flow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/address.h"
#include "api/error.h"
#include "api/pairing.h"
#include "api/read.h"
#include "util/result.h"

namespace api {

struct SignedIn {
  std::string session_token;
  std::string name;    // for the operator's eyes
  std::string handle;  // the account's handle, or empty
  bool operator==(const SignedIn&) const = default;
};

// An edge's error body: exactly {"error": "..."}.
struct EdgeError {
  std::string error;
  bool operator==(const EdgeError&) const = default;
};

template <>
struct Shape<EdgeError> {
  static constexpr std::string_view name = "EdgeError";
  static constexpr auto fields = std::tuple{field("error", &EdgeError::error, required)};
};

// Opens a login flow and submits the e-mail and password; one new flow when the first expired.
util::Result<SignedIn, Error> sign_in(const Address& address, std::string_view email, std::string_view password,
                                      const EdgeTiming& timing = {});
util::Result<std::string, Error> login_flow(const Address& address, const EdgeTiming& timing = {});
util::Result<SignedIn, Error> submit_login(const Address& address, std::string_view flow, std::string_view email,
                                           std::string_view password, const EdgeTiming& timing = {});
// "No sign-in answers at {address}: {what}. Check the origin, and sign in again."
Error no_sign_in(const Address& address, std::string_view what);
// The identity server's messages in a refused login, interface messages first.
std::vector<std::string> kratos_errors(std::string_view body);

}  // namespace api
