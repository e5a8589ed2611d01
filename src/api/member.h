// Names of yards at an edge: a member's own yard by its short name, another member's as
// owner/yard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace api {

struct MemberYard {
  std::string owner;
  std::string yard;
  bool operator==(const MemberYard&) const = default;
};

// The owner and the yard of a trimmed "owner/yard" without white space inside; none for
// anything else.
std::optional<MemberYard> member_yard(std::string_view text);

// The edge yard to keep: the yard part alone when it is the member's own (its owner is the
// handle), else the trimmed text whole.
std::string kept_edge_yard(std::string_view edge_yard, std::string_view handle);

}  // namespace api
