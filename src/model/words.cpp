#include "model/words.h"

#include <array>
#include <cstdio>

#include "model/text.h"

namespace model {

std::string size(std::uint64_t n) {
  if (n < 1024) return std::to_string(n) + " bytes";
  if (n < 1048576) return std::to_string(n / 1024) + " KiB";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(n) / 1048576.0);
  return buf;
}

std::optional<std::string> over_cap_as(std::string_view kind, std::uint64_t s,
                                       std::uint64_t limit) {
  if (limit >= s) return std::nullopt;
  std::string out = "the ";
  out.append(kind);
  out += " is " + size(s) + ", and this yard takes one of " + size(limit) +
         " at most (shuntr settings: blob_max_bytes)";
  return out;
}

std::string_view kind_of_bytes(std::string_view b) {
  static constexpr std::string_view png("\x89PNG\r\n\x1a\n", 8);
  if (begins(b, png) || begins(b, "\xff\xd8\xff")) return "image";
  std::size_t i = 0;
  while (i < b.size() && (b[i] == '\t' || b[i] == '\n' || b[i] == '\f' || b[i] == '\r' ||
                          b[i] == ' ')) {
    ++i;
  }
  static constexpr std::array<std::string_view, 17> openers = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
      "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  for (auto opener : openers) {
    if (b.size() - i <= opener.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < opener.size(); ++k) {
      if (upper(b[i + k]) != opener[k]) {
        same = false;
        break;
      }
    }
    if (!same) continue;
    char after = b[i + opener.size()];
    if (after == ' ' || after == '>') return "page";
  }
  return "file";
}

std::optional<std::string> over_cap_for(std::string_view first_bytes, std::uint64_t s,
                                        std::uint64_t limit) {
  if (limit >= s) return std::nullopt;
  return over_cap_as(kind_of_bytes(first_bytes), s, limit);
}

std::string weight_line(std::string_view kind, std::string_view explanation) {
  return "WEIGHTY · " + plain(kind) + ": " + plain(explanation);
}

std::string display_topic(std::string_view topic) {
  if (topic.empty()) return "Everything else";
  if (topic.size() > 6 && begins(topic, "topic:")) return std::string(topic.substr(6));
  return std::string(topic);
}

std::string shape_of(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (!in_digits) out.push_back('#');
      in_digits = true;
    } else {
      out.push_back(c);
      in_digits = false;
    }
  }
  return out;
}

namespace {

std::optional<std::string> design_path(std::string_view text) {
  static constexpr std::string_view mark = "docs/design/";
  auto at = text.find(mark);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at;
  std::size_t end = text.size();
  while (i < text.size()) {
    std::size_t start = i;
    char32_t c = next_char(text, i);
    if (is_white(c) || c == U'"' || c == U'\'' || c == U')' || c == U']') {
      end = start;
      break;
    }
  }
  std::string_view path = text.substr(at, end - at);
  while (!path.empty() && (path.back() == ',' || path.back() == ';' || path.back() == ':')) {
    path.remove_suffix(1);
  }
  while (!path.empty() && path.back() == '.') path.remove_suffix(1);
  if (path.size() <= mark.size()) return std::nullopt;
  return std::string(path);
}

}  // namespace

std::optional<std::string> design_doc(std::string_view id, std::string_view body,
                                      const std::vector<std::string_view>& notes) {
  auto line = [&](const std::string& path) { return path + " on branch yard/" + std::string(id); };
  if (auto p = design_path(body)) return line(*p);
  for (auto note : notes) {
    if (auto p = design_path(note)) return line(*p);
  }
  return std::nullopt;
}

namespace {

std::string two(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u", v % 100);
  return buf;
}

constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> DAYS = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

}  // namespace

std::string clock(std::string_view time, const Zone& zone) {
  using namespace std::chrono;
  auto t = parse_time(time);
  if (!t) return {};
  auto l = zone.local(*t);
  auto day = floor<days>(l);
  year_month_day ymd{sys_days(day.time_since_epoch())};
  hh_mm_ss hms{floor<seconds>(l - day)};
  return two(static_cast<unsigned>(ymd.month())) + "-" + two(static_cast<unsigned>(ymd.day())) +
         " " + two(static_cast<unsigned>(hms.hours().count())) + ":" +
         two(static_cast<unsigned>(hms.minutes().count()));
}

std::string clock_time(std::string_view time, const Zone& zone) {
  using namespace std::chrono;
  auto t = parse_time(time);
  if (!t) return {};
  auto l = zone.local(*t);
  auto day = floor<days>(l);
  hh_mm_ss hms{floor<seconds>(l - day)};
  return two(static_cast<unsigned>(hms.hours().count())) + ":" +
         two(static_cast<unsigned>(hms.minutes().count()));
}

std::string day_words(std::chrono::year_month_day date, std::chrono::year_month_day today) {
  using namespace std::chrono;
  if (date == today) return "Today";
  if (sys_days(date) == sys_days(today) - days{1}) return "Yesterday";
  weekday wd{sys_days(date)};
  std::string out(DAYS[wd.c_encoding()]);
  out += " " + std::to_string(static_cast<unsigned>(date.day())) + " ";
  out += MONTHS[(static_cast<unsigned>(date.month()) + 11) % 12];
  return out;
}

std::string waits(std::string_view since, Time now) {
  using namespace std::chrono;
  auto t = parse_time(since);
  if (!t) return {};
  auto s = (floor<seconds>(now) - floor<seconds>(*t)).count();
  if (s < 60) return "now";
  if (s < 3600) return std::to_string(s / 60) + "m";
  if (s < 86400) return std::to_string(s / 3600) + "h";
  return std::to_string(s / 86400) + "d";
}

std::string pairing_left(std::string_view expires, Time now) {
  using namespace std::chrono;
  auto t = parse_time(expires);
  if (!t) return {};
  auto r = (floor<seconds>(*t) - floor<seconds>(now)).count();
  if (r <= 0) return "the code ran out";
  if (r < 60) return "less than a minute left";
  if (r < 120) return "1 minute left";
  return std::to_string(r / 60) + " minutes left";
}

std::string not_approved(const Failure& e) {
  switch (outcome_of(e)) {
    case Outcome::Open: return "the yard did not answer; read the card again";
    case Outcome::NothingSent:
      return "the yard did not answer; nothing was approved. Approve it again.";
    case Outcome::Refused: break;
  }
  return "not approved: " + e.sentence;
}

std::string not_filed(const Failure& e) {
  switch (outcome_of(e)) {
    case Outcome::Open: return "the yard did not answer; read the queue again";
    case Outcome::NothingSent:
      return "the yard did not answer; nothing was filed. File it again.";
    case Outcome::Refused: break;
  }
  return "not filed: " + e.sentence;
}

std::string not_given(const Failure& e, std::string_view bead, std::uint64_t ask) {
  switch (outcome_of(e)) {
    case Outcome::Open: return "the yard did not answer. The value may be written. Give it again.";
    case Outcome::NothingSent:
      return "the yard did not answer. The value was not written. Give it again.";
    case Outcome::Refused: break;
  }
  if (unknown_call(e)) {
    return "this yard takes no secret from cabwright. Answer in a terminal on the yard's "
           "machine: shuntr bead answer " +
           shell_word(bead) + " " + std::to_string(ask) + " --secret";
  }
  return "not given: " + e.sentence;
}

}  // namespace model
