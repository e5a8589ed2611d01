// The words and files the operator is writing, kept per yard and per place (a
// conversation's name), so that switching yards or rows loses nothing. A plain value of the
// window's, touched only on the UI thread; it does no I/O and never fails.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace draft {

// A file read for attaching, before it has an identifier.
struct Found {
  std::string name;
  // None when the file is marked.
  std::string bytes;
  // Why the yard would not take it; a marked file is attached all the same.
  std::optional<std::string> refused;
  // As found on disk or declared in a zip; a marked file usually holds fewer bytes.
  std::uint64_t size = 0;
  bool operator==(const Found&) const = default;
};

// One file attached to a draft or to an ask's card.
struct Attachment {
  std::uint64_t id = 0;
  std::string name;
  std::optional<std::string> refused;
  std::string bytes;
  std::uint64_t size = 0;
  bool operator==(const Attachment&) const = default;

  static Attachment of(std::uint64_t id, Found f);
};

struct Draft {
  std::string text;
  std::vector<Attachment> attachments;
  bool operator==(const Draft&) const = default;
};

struct Drafts {
  // The shown yard; the place operations without a yard work on it.
  std::string yard;
  std::map<std::string, std::map<std::string, Draft>> by_yard;
  // The last identifier handed out, for drafts and card files alike; never reset.
  std::uint64_t counter = 0;

  // The next identifier.
  std::uint64_t next_id() { return ++counter; }

  // The place's draft, made empty when missing. The yard forms serve results that come back
  // after the window turned to another yard.
  Draft& entry(const std::string& place) { return entry(yard, place); }
  Draft& entry(const std::string& in_yard, const std::string& place);
  // Nothing is made.
  const std::vector<Attachment>& attachments(const std::string& place) const;
  // The new identifier.
  std::uint64_t attach(const std::string& place, Found f) { return attach(yard, place, std::move(f)); }
  std::uint64_t attach(const std::string& in_yard, const std::string& place, Found f);
  std::optional<std::uint64_t> remove_last(const std::string& place);
  // Out of the first draft, in any yard, that held it.
  void remove(std::uint64_t id);
  // Marks the attachment of that id, wherever it is, with the reason.
  void refuse(std::uint64_t id, const std::string& reason);
  // The attachments, leaving the words.
  std::vector<Attachment> take(const std::string& place);
  // The words, leaving the attachments.
  std::string take_text(const std::string& place);
  void put_text(const std::string& place, std::string text);
  // Puts the attachments back in front of any attached since.
  void restore(const std::string& place, std::vector<Attachment> attachments) {
    restore(yard, place, std::move(attachments));
  }
  void restore(const std::string& in_yard, const std::string& place, std::vector<Attachment> attachments);
  // A yard's drafts follow its new name, replacing what that name held.
  void rename(const std::string& from, const std::string& to);
  // Drops a yard's drafts; the identifiers they held, for the pictures kept under them.
  std::vector<std::uint64_t> forget(const std::string& of_yard);

 private:
  Draft* find(const std::string& place);
};

// No attachment and the words hold nothing but white space.
bool empty(std::string_view text, const std::vector<Attachment>& attachments);
// The distinct reasons of the marked attachments, in the order they first occur.
std::vector<std::string> reasons(const std::vector<Attachment>& attachments);
// Why a note with these files does not go, or none.
std::optional<std::string> note_unsendable(std::string_view text, const std::vector<Attachment>& attachments);
// "{first} {second}" when both hold text, else whichever does.
std::string rejoin(std::string first, std::string second);
// `re {bead} "{first line, 63 characters at most}"`.
std::string ask_reference(std::string_view bead, std::string_view question);
// The words with the reference line before them, and the caret's byte offset after it.
std::pair<std::string, std::size_t> prepend_reference(std::string_view text, std::string_view reference);

}  // namespace draft
