// One item of a yard's event stream, read straight from its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/files.h"
#include "api/read.h"
#include "json/json.h"

namespace api {

struct Event {
  std::uint64_t seq = 0;
  std::string kind;
  std::string actor;
  std::string at;
  std::string bead;
  // Always an object, its keys in the order of the line (a repeated key keeps its last
  // value, at the place of its first appearance).
  json::Value data = json::Value(json::Object{});

  // The value at the key when it is a string, else empty.
  std::string text(std::string_view key) const;
  // The value at the key when it is an integer from 0 to 2^64-1 written as one, else 0.
  std::uint64_t number(std::string_view key) const;
  // The value at the key when it is true or false, else false.
  bool flag(std::string_view key) const;
  // "notified" is an object that has the name among its keys.
  bool notified(std::string_view name) const;
  // The files at "files" (none for a "hook" event, or when any element does not read).
  std::vector<BlobRef> files() const;
  // A bead of the timetable was created or closed by this originator.
  bool timetable_news(std::string_view name) const;

  bool operator==(const Event&) const = default;
};

template <>
struct Shape<Event> {
  static constexpr std::string_view name = "Event";
  static constexpr auto fields = std::tuple{
      field("seq", &Event::seq, required),
      field("kind", &Event::kind),
      field("actor", &Event::actor),
      field("at", &Event::at),
      field("bead", &Event::bead),
      field("data", &Event::data, null_empty | object),
  };
};

}  // namespace api
