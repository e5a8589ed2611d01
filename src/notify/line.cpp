#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <map>

#include "model/text.h"
#include "notify/notify.h"

namespace notify {

namespace {

constexpr std::size_t MOST = 140;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The byte length of the first `most` grapheme clusters, or none when there are no more.
std::optional<std::size_t> cut_after(std::string_view text, std::size_t most) {
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  std::optional<std::size_t> cut;
  if (U_SUCCESS(status)) {
    ubrk_setUText(it, ut, &status);
    std::size_t count = 0;
    for (int32_t at = ubrk_next(it); U_SUCCESS(status) && at != UBRK_DONE; at = ubrk_next(it)) {
      if (++count == most) {
        if (ubrk_next(it) != UBRK_DONE) cut = static_cast<std::size_t>(at);
        break;
      }
    }
  }
  ubrk_close(it);
  utext_close(ut);
  return cut;
}

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string line(std::string_view text) {
  const std::string clean = model::plain(text);
  std::string_view rest = clean;
  std::string first;
  while (first.empty() && !rest.empty()) {
    auto nl = rest.find('\n');
    std::string piece(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    for (char& c : piece) {
      if (c == '\t') c = ' ';
    }
    first = std::string(trimmed(piece));
  }
  if (auto cut = cut_after(first, MOST)) return std::string(trimmed(std::string_view(first).substr(0, *cut))) + "…";
  return first;
}

std::string counted(const std::vector<model::News>& items) {
  std::vector<std::pair<std::string, std::size_t>> mail;
  std::size_t decisions = 0, notices = 0;
  for (const auto& n : items) {
    if (n.kind == model::Kind::Decisions) {
      ++decisions;
    } else if (n.kind == model::Kind::Notices) {
      ++notices;
    } else {
      std::string key = "from " + line(n.from);
      auto it = std::find_if(mail.begin(), mail.end(), [&](const auto& m) { return m.first == key; });
      if (it == mail.end()) {
        mail.emplace_back(std::move(key), 1);
      } else {
        ++it->second;
      }
    }
  }
  std::vector<std::string> phrases;
  for (const auto& [key, n] : mail) phrases.push_back(std::to_string(n) + " " + key);
  if (decisions > 0) phrases.push_back(plural(decisions, "decision", "decisions"));
  if (notices > 0) phrases.push_back(plural(notices, "notice", "notices"));
  std::string out;
  for (const auto& p : phrases) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::string of_one_yard(const std::optional<std::string>& yard, std::string title) {
  if (!yard) return title;
  return line(*yard) + " · " + title;
}

}  // namespace notify
