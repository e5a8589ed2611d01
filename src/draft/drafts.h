// The words and files the operator is writing, kept per yard and per place (a
// conversation's name), so that switching yards or rows loses nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace draft {

// One file attached to a draft or to an ask's card.
struct Attachment {
  std::uint64_t id = 0;
  std::string path;
  std::string name;
  // Why the yard would not take it, once it refused it.
  std::optional<std::string> refused;
  bool operator==(const Attachment&) const = default;
};

struct Draft {
  std::string text;
  std::vector<Attachment> attachments;
  bool operator==(const Draft&) const = default;
};

struct Drafts {
  // The yard whose drafts `entry` and `restore` look up.
  std::string yard;
  std::map<std::string, std::map<std::string, Draft>> by_yard;

  // The place's draft in the current yard, made empty when missing.
  Draft& entry(const std::string& place);
  // Puts the attachments back in front of any attached since.
  void restore(const std::string& place, std::vector<Attachment> attachments);
  // Marks the attachment of that id, wherever it is, with the reason.
  void refuse(std::uint64_t id, const std::string& reason);
};

// "{first} {second}" when both hold text, else whichever does.
std::string rejoin(std::string first, std::string second);

}  // namespace draft
