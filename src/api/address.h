// An http(s) endpoint: a yard's listener or edge, a web view, a run base, a download origin.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "util/result.h"

namespace api {

// What an address is parsed for; it changes only the wording of refusals.
enum class AddressRole { Yard, WebView, RunBase };

class Address {
 public:
  // The only way to make an address: a trimmed "https://" origin with an optional base path,
  // or "http://" for this machine alone. Refusals are sentences for the operator.
  static util::Result<Address> parse_as(std::string_view text, AddressRole role);

  // The host as typed (an IPv6 address without brackets), never empty.
  const std::string& host() const { return host_; }
  // Everything between "://" and the first "/", as typed.
  const std::string& authority() const { return authority_; }
  // The path after the authority without trailing slashes; may be empty.
  const std::string& base() const { return base_; }
  std::uint16_t port() const { return port_; }
  bool https() const { return https_; }

  // "https" or "http".
  std::string_view scheme() const { return https_ ? "https" : "http"; }
  // "{scheme}://{authority}"
  std::string origin() const;
  // "{scheme}://{authority}{base}", as the address is shown.
  std::string text() const;

  // The same endpoint: scheme, host ignoring ASCII case, port and base alike.
  bool is(const Address& other) const;

  std::string telemetry_url() const;
  std::optional<std::string> bead_url(std::string_view bead_id) const;
  std::optional<std::string> page_url(std::string_view hash) const;
  std::optional<std::string> file_url(std::string_view hash, std::string_view name) const;

  // The default run base: same scheme and host, port 8789, no base.
  Address run_base() const;

  // Field equality (as written, authority included); see is() for the same endpoint.
  bool operator==(const Address&) const = default;

 private:
  Address() = default;

  std::string host_;
  std::string authority_;
  std::string base_;
  std::uint16_t port_ = 0;
  bool https_ = false;
};

std::ostream& operator<<(std::ostream& out, const Address& address);

// Whether the host names this machine: "localhost" in any case, 127.x.y.z, or ::1.
bool here(std::string_view host);

// One path segment, percent-encoded byte by byte (unreserved characters stay).
std::string encode_name(std::string_view text);

// This machine's yard socket: $SHUNTR_HOME/yard.sock, else $HOME/.shuntr/yard.sock,
// else .shuntr/yard.sock relative to the working folder.
std::filesystem::path socket_path();
std::filesystem::path socket_path_from(const char* shuntr_home, const char* home);

}  // namespace api
