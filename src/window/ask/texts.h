// What a run or a setup carries, as a card shows it: the texts it carries, the fence a text
// cannot close, the teammate a run invites or removes, and the command line shown with every
// character that would not show drawn as an escape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "api/runs.h"

namespace window::ask {

// One text a run or setup carries: the sentence that introduces it, the text itself exactly
// as carried, and a fixed word for its sort ("declaration", "command file", "file change",
// "removed entry", "plan change", "plan file"), never shown.
struct RunText {
  std::string head;
  std::string body;
  std::string_view kind;
  bool operator==(const RunText&) const = default;
};

std::vector<RunText> carried_texts(const std::vector<api::RunSource>& carried);
// The carried texts, then the pack plan's changes and files.
std::vector<RunText> run_texts(const api::Run& run);
// "show 1 text", "hide 3 texts".
std::string texts_label(std::size_t count, bool shown);
// The text between two fences of backticks longer than any run of backticks in it (at least 3).
std::string fenced(std::string_view text);

struct Invite {
  std::string user;
  std::string email;
  std::string role;
  bool operator==(const Invite&) const = default;
};
struct Removal {
  std::string user;
  bool operator==(const Removal&) const = default;
};
using Teammate = std::variant<Invite, Removal>;

// The teammate a run of "shuntr user invite NAME --email E [--role R]" or "shuntr user
// uninvite NAME" invites or removes; none for any other run. The arguments are read one by
// one, so a blank inside one cannot pass for another argument.
std::optional<Teammate> teammate_of(const api::Run& run);
// The email and role of an invite's flags (role "member" when none is given); none when the
// flags do not come in pairs, one is given twice, another word stands among them or there
// is no email.
std::optional<std::pair<std::string, std::string>> invite_fields(const std::vector<std::string>& words);
// "role: operator — can approve and administer this yard", else "role: {}".
std::string teammate_role(std::string_view role);

// A yard text as shown where what is shown must be what runs: what the filter of yard texts
// would drop, and the characters that draw as nothing (U+200B to U+200F, U+2060, U+FEFF,
// U+061C), are written as visible escapes ("\r", "\u{202E}"), whose byte ranges are given
// so that they can be drawn in the alarm colour.
struct Escaped {
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> escapes;  // [start, end) in `text`
  bool operator==(const Escaped&) const = default;
};
Escaped escaped(std::string_view text);

// The command line a run card shows: the command when there is one, else "shuntr" and each
// argument, quoted unless it is a safe word.
std::string command_line(const api::Run& run);

}  // namespace window::ask
