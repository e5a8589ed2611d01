// Who is at a yard: its crew, its users, the teammates invited to it.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "api/read.h"

namespace api {

struct CrewMember {
  std::string name;
  bool enabled = false;
  std::string state;   // "running", "failed"; anything else is not running
  std::string status;  // "idle", "working", "blocked"; anything else plain running
  bool login_screen = false;
  bool login_led = false;
  bool operator==(const CrewMember&) const = default;
};

struct User {
  std::string name;
  std::uint64_t cursor = 0;
  std::uint64_t notification_cursor = 0;
  bool operator==(const User&) const = default;
};

struct TeammateDevice {
  std::string name;
  std::string last_used;
  bool operator==(const TeammateDevice&) const = default;
};

struct Teammate {
  std::string name;
  std::string role;
  std::string email;
  std::string invited_by;
  std::string invited_at;
  std::vector<TeammateDevice> devices;
  bool operator==(const Teammate&) const = default;
};

struct Uninvited {
  std::string bead;
  std::uint64_t ask = 0;
  bool operator==(const Uninvited&) const = default;
};

template <>
struct Shape<CrewMember> {
  static constexpr std::string_view name = "CrewMember";
  static constexpr auto fields = std::tuple{
      field("name", &CrewMember::name, required),
      field("enabled", &CrewMember::enabled),
      field("state", &CrewMember::state),
      field("status", &CrewMember::status),
      field("login_screen", &CrewMember::login_screen),
      field("login_led", &CrewMember::login_led),
  };
};

template <>
struct Shape<User> {
  static constexpr std::string_view name = "User";
  static constexpr auto fields = std::tuple{
      field("name", &User::name, required),
      field("cursor", &User::cursor),
      field("notification_cursor", &User::notification_cursor),
  };
};

template <>
struct Shape<TeammateDevice> {
  static constexpr std::string_view name = "TeammateDevice";
  static constexpr auto fields = std::tuple{
      field("name", &TeammateDevice::name, required),
      field("last_used", &TeammateDevice::last_used),
  };
};

template <>
struct Shape<Teammate> {
  static constexpr std::string_view name = "Teammate";
  static constexpr auto fields = std::tuple{
      field("name", &Teammate::name, required),
      field("role", &Teammate::role),
      field("email", &Teammate::email),
      field("invited_by", &Teammate::invited_by),
      field("invited_at", &Teammate::invited_at),
      field("devices", &Teammate::devices, null_empty),
  };
};

template <>
struct Shape<Uninvited> {
  static constexpr std::string_view name = "Uninvited";
  static constexpr auto fields = std::tuple{
      field("bead", &Uninvited::bead, required),
      field("ask", &Uninvited::ask),
  };
};

}  // namespace api
