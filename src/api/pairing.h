// Pairing: the phone pairing a yard opens, and this device's own pairing at an edge or a
// yard of another machine, with who this device is there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/address.h"
#include "api/error.h"
#include "api/member.h"
#include "api/read.h"
#include "util/result.h"

namespace api {

// A device pairing open at a yard.
struct DevicePairing {
  std::string user;
  std::string device;
  std::string code;
  std::string expires;            // RFC 3339
  std::optional<std::string> qr;  // the text to show as a QR code
  bool operator==(const DevicePairing&) const = default;
};

// The edge's answer to opening a pairing for this device.
struct Opened {
  std::string code;
  std::string device;
  std::string user;
  bool operator==(const Opened&) const = default;
};

// The answer to pairing: this device's token.
struct Paired {
  std::string token;
  std::string device;
  std::string user;
  std::string yard;
  bool operator==(const Paired&) const = default;
};

// Who this device is at a yard reached at an address.
struct Me {
  std::string user;
  std::string said_by;
  std::string yard;
  bool operator==(const Me&) const = default;
};

template <>
struct Shape<DevicePairing> {
  static constexpr std::string_view name = "DevicePairing";
  static constexpr auto fields =
      std::tuple{field("user", &DevicePairing::user), field("device", &DevicePairing::device),
                 field("code", &DevicePairing::code), field("expires", &DevicePairing::expires),
                 field("qr", &DevicePairing::qr)};
};
template <>
struct Shape<Opened> {
  static constexpr std::string_view name = "Opened";
  static constexpr auto fields = std::tuple{field("code", &Opened::code, required), field("device", &Opened::device),
                                            field("user", &Opened::user)};
};
template <>
struct Shape<Paired> {
  static constexpr std::string_view name = "Paired";
  static constexpr auto fields = std::tuple{field("token", &Paired::token, required), field("device", &Paired::device),
                                            field("user", &Paired::user), field("yard", &Paired::yard)};
};
template <>
struct Shape<Me> {
  static constexpr std::string_view name = "Me";
  static constexpr auto fields =
      std::tuple{field("user", &Me::user, required), field("said_by", &Me::said_by), field("yard", &Me::yard)};
};

// The limits of the edge's requests; the defaults are the product's.
struct EdgeTiming {
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds write{30000};
  std::chrono::milliseconds read{30000};
};

// Asks the edge to open a pairing for this device on behalf of a signed-in member.
util::Result<Opened, Error> open_pairing_hosted(const Address& address, std::string_view session_token,
                                                std::string_view edge_yard, std::string_view device,
                                                const EdgeTiming& timing = {});
// Pairs this device with a code; a session token only for a hosted yard.
util::Result<Paired, Error> pair_with(const Address& address, std::string_view code,
                                      const std::optional<std::string>& session_token, std::string_view edge_yard,
                                      const EdgeTiming& timing = {});

}  // namespace api
