// The yard's mail and its links to other yards.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/files.h"
#include "api/read.h"

namespace api {

struct Reaction {
  std::string from;
  std::string emoji;
  bool operator==(const Reaction&) const = default;
};

struct Letter {
  std::uint64_t seq = 0;
  std::string at;
  std::string from;
  std::string to;
  std::string text;
  bool read = false;
  std::vector<Reaction> reactions;  // strict: null is refused
  std::vector<BlobRef> files;
  std::string delivery;
  bool operator==(const Letter&) const = default;
};

struct Inbox {
  std::vector<Letter> mail;
  std::uint64_t unread = 0;
  std::uint64_t last = 0;
  std::vector<std::string> from;
  bool operator==(const Inbox&) const = default;
};

struct Queued {
  std::string peer;
  std::string kind;
  std::string at;
  bool operator==(const Queued&) const = default;
};

struct RosterEntry {
  std::string name;
  std::string kind;  // "user" marks a person
  std::string role;
  bool mail = false;
  bool operator==(const RosterEntry&) const = default;
};

struct Said {
  std::vector<RosterEntry> roster;
  bool operator==(const Said&) const = default;
};

struct Peer {
  std::string name;
  std::vector<std::string> send;
  std::vector<std::string> receive;
  std::map<std::string, std::string> trust;
  std::optional<Said> said;
  bool operator==(const Peer&) const = default;
};

template <>
struct Shape<Reaction> {
  static constexpr std::string_view name = "Reaction";
  static constexpr auto fields = std::tuple{
      field("from", &Reaction::from),
      field("emoji", &Reaction::emoji),
  };
};

template <>
struct Shape<Letter> {
  static constexpr std::string_view name = "Letter";
  static constexpr auto fields = std::tuple{
      field("seq", &Letter::seq, required),
      field("at", &Letter::at),
      field("from", &Letter::from),
      field("to", &Letter::to),
      field("text", &Letter::text),
      field("read", &Letter::read),
      field("reactions", &Letter::reactions),
      field("files", &Letter::files, null_empty),
      field("delivery", &Letter::delivery),
  };
};

template <>
struct Shape<Inbox> {
  static constexpr std::string_view name = "Inbox";
  static constexpr auto fields = std::tuple{
      field("mail", &Inbox::mail, null_empty),
      field("unread", &Inbox::unread),
      field("last", &Inbox::last),
      field("from", &Inbox::from, null_empty),
  };
};

template <>
struct Shape<Queued> {
  static constexpr std::string_view name = "Queued";
  static constexpr auto fields = std::tuple{
      field("peer", &Queued::peer),
      field("kind", &Queued::kind),
      field("at", &Queued::at),
  };
};

template <>
struct Shape<RosterEntry> {
  static constexpr std::string_view name = "RosterEntry";
  static constexpr auto fields = std::tuple{
      field("name", &RosterEntry::name, required),
      field("kind", &RosterEntry::kind),
      field("role", &RosterEntry::role),
      field("mail", &RosterEntry::mail),
  };
};

template <>
struct Shape<Said> {
  static constexpr std::string_view name = "Said";
  static constexpr auto fields = std::tuple{
      field("roster", &Said::roster, null_empty),
  };
};

template <>
struct Shape<Peer> {
  static constexpr std::string_view name = "Peer";
  static constexpr auto fields = std::tuple{
      field("name", &Peer::name, required),
      field("send", &Peer::send, null_empty),
      field("receive", &Peer::receive, null_empty),
      field("trust", &Peer::trust, null_empty),
      field("said", &Peer::said),
  };
};

}  // namespace api
