// One entry of the settings' yard list: a name and the way to reach the yard.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/member.h"
#include "json/json.h"
#include "util/result.h"

namespace settings {

// Ten texts; empty means unset. A yard on this machine when `address` is empty; a hosted
// yard when `address` and `session_file` are both set; else a yard at an address.
struct Yard {
  std::string name;
  std::string socket;        // a whole path from "/"; empty for this machine's own socket
  std::string address;       // the http(s) base address, as typed
  std::string token_file;    // a bare name beside the settings file, or a whole path
  std::string session_file;  // a hosted yard's edge session, named the same way
  std::string account;       // a hosted yard: the account that signs in at the edge
  std::string handle;        // a hosted yard: the member's own handle there
  std::string edge_yard;     // a hosted yard: empty for the account's own, else owner/yard
  std::string web_view;
  std::string run_base;

  static Yard near(std::string name, std::string socket);
  static Yard far(std::string name, std::string address, std::string token_file);
  static Yard hosted(std::string name, std::string address, std::string token_file, std::string session_file);

  bool on_this_machine() const { return address.empty(); }
  bool is_hosted() const { return !address.empty() && !session_file.empty(); }

  // Reached the same way with the same credentials: all fields but the web view and run base.
  bool same_yard(const Yard& other) const;
  // The owner and yard of a hosted yard that belongs to another member.
  std::optional<api::MemberYard> member() const;
  // The name, or "{name} — member of {owner}'s yard".
  std::string title() const;
  // "http://127.0.0.1:8791/" for a yard served by this machine's own socket.
  std::optional<std::string> usual_view(const std::filesystem::path& own_socket) const;

  // The object form: "name" always, every other field when not empty.
  json::Value to_json() const;
  // The object form or the array of the ten texts; a refusal is a short reason.
  static util::Result<Yard> from_json(const json::Value& value);

  bool operator==(const Yard&) const = default;
};

// The usual web view of a yard on this machine.
inline constexpr std::string_view USUAL_VIEW = "http://127.0.0.1:8791/";

// A short host name for an address text: an IP address whole, else a name's first label.
std::string host_of(std::string_view address);

// The list with names trimmed, never empty and distinct ("a", "a 2", "a 3" ...).
std::vector<Yard> told_apart(std::vector<Yard> yards);

// Whether the entry's token file or session file, resolved beside the settings file, is
// the file at the path.
bool holds(const Yard& yard, const std::filesystem::path& path,
           const std::optional<std::filesystem::path>& settings_file);

}  // namespace settings
