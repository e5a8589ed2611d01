// The words and files the operator is writing, kept per yard and per place (a
// conversation's name), so that switching yards or rows loses nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace draft {

// A file read for attaching (by a paste or a drop), before it has an identifier.
struct Found {
  std::string name;
  std::string bytes;
  // Why it cannot go; a marked file is attached all the same and shown with its reason.
  std::optional<std::string> refused;
  // As found; a marked file usually holds no bytes.
  std::uint64_t size = 0;
  bool operator==(const Found&) const = default;
};

// One file attached to a draft or to an ask's card.
struct Attachment {
  std::uint64_t id = 0;
  std::string path;
  std::string name;
  // Why the yard would not take it, once it refused it.
  std::optional<std::string> refused;
  std::string bytes;
  std::uint64_t size = 0;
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
  // The last identifier handed out: ids name one file among all drafts and cards.
  std::uint64_t counter = 0;

  // The place's draft in the current yard, made empty when missing.
  Draft& entry(const std::string& place);
  // Puts the attachments back in front of any attached since.
  void restore(const std::string& place, std::vector<Attachment> attachments);
  // Marks the attachment of that id, wherever it is, with the reason.
  void refuse(std::uint64_t id, const std::string& reason);
  // The place's attachments in the current yard; nothing is made when missing.
  const std::vector<Attachment>& attachments(const std::string& place) const;
  // Appends the found file under the next identifier, which it answers.
  std::uint64_t attach(const std::string& place, Found found);
  // The last attachment's identifier, removed; none when there is none.
  std::optional<std::uint64_t> remove_last(const std::string& place);
  // Removes the attachment of that id from the first draft, of any yard, that holds it.
  void remove(std::uint64_t id);
  // Takes every attachment out of the place's draft; its words stay.
  std::vector<Attachment> take(const std::string& place);
};

// True when there is no attachment and the words are only white space.
bool empty(std::string_view words, const std::vector<Attachment>& attachments);
// The distinct reasons of the marked attachments, in first-seen order.
std::vector<std::string> reasons(const std::vector<Attachment>& attachments);

// "{first} {second}" when both hold text, else whichever does.
std::string rejoin(std::string first, std::string second);

}  // namespace draft
