#include "window/ask/texts.h"

#include <algorithm>
#include <cstdio>

#include "model/text.h"

namespace window::ask {

namespace {

std::string digest(std::string_view d) { return d.empty() ? "(none)" : model::plain(d); }

RunText text_of(std::string head, std::string body, std::string_view kind) {
  return RunText{std::move(head), std::move(body), kind};
}

// What the filter of yard texts removes, and what draws as nothing.
bool hidden(char32_t c) {
  if (c == U'\t' || c == U'\n') return false;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return true;
  return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF || c == 0x061C;
}

std::string escape_of(char32_t c) {
  if (c == U'\r') return "\\r";
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%X}", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

std::vector<RunText> carried_texts(const std::vector<api::RunSource>& carried) {
  std::vector<RunText> out;
  for (const auto& s : carried) {
    out.push_back(text_of("the declaration of source " + model::plain(s.name) + ", whole as carried:", s.text,
                          "declaration"));
    for (const auto& f : s.files) {
      out.push_back(text_of("the command file " + model::plain(f.program) + " (sha256 " + model::plain(f.sha256) +
                                "), whole as carried:",
                            f.text, "command file"));
    }
    for (const auto& d : s.old) {
      out.push_back(text_of("the change to command file " + model::plain(d.program) + " (sha256 " +
                                digest(d.old_sha256) + " -> " + digest(d.new_sha256) + "), whole as carried:",
                            d.diff, "file change"));
    }
    for (const auto& r : s.removed) {
      if (r.text.empty()) continue;
      out.push_back(text_of("the entry " + model::plain(r.path) + " the copy would remove (sha256 " +
                                model::plain(r.sha256) + "), whole as carried:",
                            r.text, "removed entry"));
    }
  }
  return out;
}

std::vector<RunText> run_texts(const api::Run& run) {
  std::vector<RunText> out = carried_texts(run.carried);
  if (!run.pack || !run.pack->plan) return out;
  for (const auto& o : run.pack->plan->objects) {
    if (!o.diff.empty()) {
      out.push_back(text_of("the change to file " + model::plain(o.name) + " (sha256 " + digest(o.file_old_sha256) +
                                " -> " + digest(o.file_new_sha256) + "), whole as carried:",
                            o.diff, "plan change"));
    }
    if (!o.text.empty()) {
      out.push_back(text_of("the file " + model::plain(o.name) + " as the pack would install it, whole as carried:",
                            o.text, "plan file"));
    }
  }
  return out;
}

std::string texts_label(std::size_t count, bool shown) {
  std::string n = count == 1 ? "1 text" : std::to_string(count) + " texts";
  return (shown ? "hide " : "show ") + n;
}

std::string fenced(std::string_view text) {
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  std::string out;
  out.reserve(text.size() + 2 * fence.size() + 2);
  out.append(fence).append("\n").append(text).append("\n").append(fence);
  return out;
}

std::optional<std::pair<std::string, std::string>> invite_fields(const std::vector<std::string>& words) {
  if (words.empty() || words.size() % 2 != 0) return std::nullopt;
  std::optional<std::string> email, role;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    std::optional<std::string>* slot = words[i] == "--email" ? &email : words[i] == "--role" ? &role : nullptr;
    if (slot == nullptr || slot->has_value()) return std::nullopt;
    *slot = words[i + 1];
  }
  if (!email) return std::nullopt;
  return std::pair{*email, role.value_or("member")};
}

namespace {

// The words of the shown command: the arguments themselves when the run gives them, else
// the command split at white space.
std::vector<std::string> words_of(const api::Run& run) {
  if (run.command.empty()) return run.argv;
  std::vector<std::string> words;
  std::string cur;
  for (char c : run.command) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      if (!cur.empty()) words.push_back(std::exchange(cur, {}));
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  if (!words.empty() && words.front() == "shuntr") words.erase(words.begin());
  return words;
}

}  // namespace

std::optional<Teammate> teammate_of(const api::Run& run) {
  std::vector<std::string> w = words_of(run);
  if (run.command.empty() && !w.empty() && w.front() == "shuntr") w.erase(w.begin());
  if (w.size() < 3 || w[0] != "user") return std::nullopt;
  if (w[1] == "invite") {
    auto fields = invite_fields(std::vector<std::string>(w.begin() + 3, w.end()));
    if (!fields) return std::nullopt;
    return Invite{w[2], fields->first, fields->second};
  }
  if (w[1] == "uninvite" && w.size() == 3) return Removal{w[2]};
  return std::nullopt;
}

std::string teammate_role(std::string_view role) {
  if (role == "operator") return "role: operator — can approve and administer this yard";
  return "role: " + model::plain(role);
}

Escaped escaped(std::string_view text) {
  Escaped out;
  out.text.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    const char32_t c = model::next_char(text, i);
    if (hidden(c)) {
      const std::size_t start = out.text.size();
      out.text += escape_of(c);
      out.escapes.emplace_back(start, out.text.size());
    } else {
      // Anything else the filter keeps or mends (a byte that is no UTF-8) is shown as it does.
      out.text += model::plain(text.substr(at, i - at));
    }
  }
  return out;
}

std::string command_line(const api::Run& run) {
  if (!run.command.empty()) return run.command;
  std::string line = "shuntr";
  for (const auto& a : run.argv) {
    // A flag reads the same to the shell quoted or not: shown bare, it reads as a flag.
    const std::size_t dashes = a.find_first_not_of('-');
    const bool flag = dashes != 0 && dashes != std::string::npos && model::safe_word(std::string_view(a).substr(dashes));
    line += " " + (flag ? a : model::quote_word(a));
  }
  return line;
}

}  // namespace window::ask
