// How a client reaches its yard: a Unix socket on this machine, or an address with the
// credentials sent along every request.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "api/address.h"

namespace api {

class Way {
 public:
  // A yard reached at an address (a remote yard, or an edge in front of a hosted yard).
  struct Remote {
    Address address;
    // Sent as the bearer credential.
    std::string device_token;
    // Only for a hosted yard reached through an edge with a signed-in member session.
    std::optional<std::string> session_token;
    // The yard's name at the edge; may be empty.
    std::string edge_yard;
    bool operator==(const Remote&) const = default;
  };

  // The yard listening on a Unix domain socket of this machine.
  static Way socket(std::filesystem::path path);
  static Way remote(Address address, std::string device_token,
                    std::optional<std::string> session_token, std::string edge_yard);

  bool is_socket() const { return std::holds_alternative<std::filesystem::path>(form_); }
  // The socket path; null for the address route.
  const std::filesystem::path* socket_path() const { return std::get_if<std::filesystem::path>(&form_); }
  // The address route; null for the socket.
  const Remote* address_route() const { return std::get_if<Remote>(&form_); }

  bool operator==(const Way&) const = default;

 private:
  explicit Way(std::variant<std::filesystem::path, Remote> form) : form_(std::move(form)) {}
  std::variant<std::filesystem::path, Remote> form_;
};

}  // namespace api
