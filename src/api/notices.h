// Notices, an agent session's screen, the yard's telemetry, and the yard's own settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/read.h"
#include "json/json.h"

namespace api {

struct Notification {
  std::uint64_t seq = 0;
  std::string at;
  std::string kind;  // exactly "hook" marks a hook delivery
  std::string bead;
  std::string text;
  bool read = false;
  bool operator==(const Notification&) const = default;
};

struct Notifications {
  std::vector<Notification> notifications;
  std::uint64_t unread = 0;
  std::uint64_t last = 0;
  bool operator==(const Notifications&) const = default;
};

struct SessionScreen {
  std::string screen;
  bool operator==(const SessionScreen&) const = default;
};

struct TelemetryPreview {
  std::string install_id;
  std::string telemetry;  // exactly "on" when on
  std::string since;
  std::string sending_day;
  std::vector<std::string> source_days;
  bool hosted = false;
  std::optional<json::Value> request;
  std::string no_batch;
  bool operator==(const TelemetryPreview&) const = default;
};

struct TelemetryChange {
  std::string telemetry;
  bool changed = false;
  std::string install_id;
  std::string since;
  std::string eligible_from;
  std::string endpoint;
  bool operator==(const TelemetryChange&) const = default;
};

// The limits a yard applies when its settings give no readable number.
inline constexpr std::uint64_t DEFAULT_BLOB_MAX_BYTES = 8388608;
inline constexpr std::uint64_t DEFAULT_FILES_MAX = 64;

// An unsigned decimal number as the yard's settings write it: an optional single "+", then
// one or more digits and nothing else, within 64 bits. None for any other text.
std::optional<std::uint64_t> decimal(std::string_view text);

struct Settings {
  std::string operator_;  // the key "operator" (a C++ keyword)
  std::string blob_max_bytes;
  std::string files_max;
  std::string hosted;  // "true" for a hosted yard

  // The largest file the yard takes, in bytes (DEFAULT_BLOB_MAX_BYTES when unreadable).
  std::uint64_t blob_cap() const;
  // The most files one note or mail carries (DEFAULT_FILES_MAX when unreadable).
  std::uint64_t file_limit() const;
  bool operator==(const Settings&) const = default;
};

template <>
struct Shape<Notification> {
  static constexpr std::string_view name = "Notification";
  static constexpr auto fields = std::tuple{
      field("seq", &Notification::seq, required),
      field("at", &Notification::at),
      field("kind", &Notification::kind),
      field("bead", &Notification::bead),
      field("text", &Notification::text),
      field("read", &Notification::read),
  };
};

template <>
struct Shape<Notifications> {
  static constexpr std::string_view name = "Notifications";
  static constexpr auto fields = std::tuple{
      field("notifications", &Notifications::notifications, null_empty),
      field("unread", &Notifications::unread),
      field("last", &Notifications::last),
  };
};

template <>
struct Shape<SessionScreen> {
  static constexpr std::string_view name = "SessionScreen";
  static constexpr auto fields = std::tuple{
      field("screen", &SessionScreen::screen),
  };
};

template <>
struct Shape<TelemetryPreview> {
  static constexpr std::string_view name = "TelemetryPreview";
  static constexpr auto fields = std::tuple{
      field("install_id", &TelemetryPreview::install_id),
      field("telemetry", &TelemetryPreview::telemetry),
      field("since", &TelemetryPreview::since),
      field("sending_day", &TelemetryPreview::sending_day),
      field("source_days", &TelemetryPreview::source_days, null_empty),
      field("hosted", &TelemetryPreview::hosted),
      field("request", &TelemetryPreview::request),
      field("no_batch", &TelemetryPreview::no_batch),
  };
};

template <>
struct Shape<TelemetryChange> {
  static constexpr std::string_view name = "TelemetryChange";
  static constexpr auto fields = std::tuple{
      field("telemetry", &TelemetryChange::telemetry),
      field("changed", &TelemetryChange::changed),
      field("install_id", &TelemetryChange::install_id),
      field("since", &TelemetryChange::since),
      field("eligible_from", &TelemetryChange::eligible_from),
      field("endpoint", &TelemetryChange::endpoint),
  };
};

template <>
struct Shape<Settings> {
  static constexpr std::string_view name = "Settings";
  static constexpr auto fields = std::tuple{
      field("operator", &Settings::operator_),
      field("blob_max_bytes", &Settings::blob_max_bytes),
      field("files_max", &Settings::files_max),
      field("hosted", &Settings::hosted),
  };
};

}  // namespace api
