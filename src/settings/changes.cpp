// Every change of the yard list, with its checks and sentences.
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cerrno>

#include "api/address.h"
#include "api/member.h"
#include "api/quoted.h"
#include "settings/settings.h"
#include "util/utf8.h"
#include "files/kept.h"
#include "files/whole.h"
#include "files/paths.h"

namespace settings {

namespace {

using util::utf8::trim;
using Path = std::optional<std::filesystem::path>;

std::optional<std::size_t> index_of(const std::vector<Yard>& yards, std::string_view name) {
  for (std::size_t i = 0; i < yards.size(); ++i) {
    if (yards[i].name == name) return i;
  }
  return std::nullopt;
}

// Who else, apart from the entry at `skip`, holds the file among the yards with an address.
const Yard* holder(const std::vector<Yard>& yards, std::optional<std::size_t> skip, const std::filesystem::path& file,
                   const Path& settings_file) {
  for (std::size_t i = 0; i < yards.size(); ++i) {
    if (skip && *skip == i) continue;
    if (!yards[i].address.empty() && holds(yards[i], file, settings_file)) return &yards[i];
  }
  return nullptr;
}

// What is to become of one credential file of a yard being removed; nothing is removed yet.
TokenLeft left_of(const std::string& setting, const Path& settings_file, const std::optional<Sharing>& shared,
                  bool (*managed)(const std::filesystem::path&)) {
  TokenLeft out;
  auto path = files::token_path(setting, settings_file);
  if (!path) return out;
  out.path = *path;
  if (shared) {
    out.kind = TokenLeft::Case::Shared;
    out.detail = shared->yard;
    return out;
  }
  if (!files::is_bare(setting)) {
    out.kind = TokenLeft::Case::Elsewhere;
    return out;
  }
  struct stat st {};
  if (::lstat(path->c_str(), &st) != 0) {
    if (errno == ENOENT) {
      out.kind = TokenLeft::Case::Removed;
    } else {
      out.kind = TokenLeft::Case::Failed;
      out.detail = files::error_text(errno);
    }
    return out;
  }
  if (S_ISREG(st.st_mode) && managed(*path)) {
    out.kind = TokenLeft::Case::Removed;
    out.due = true;
    return out;
  }
  out.kind = TokenLeft::Case::Foreign;
  return out;
}

void carry_out(TokenLeft& left, bool (*managed)(const std::filesystem::path&)) {
  if (!left.due) return;
  left.due = false;
  // Looked at again: the file may have been replaced since the yard was taken off the list.
  struct stat st {};
  if (::lstat(left.path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    left.kind = TokenLeft::Case::Failed;
    left.detail = files::error_text(errno);
    return;
  }
  if (!S_ISREG(st.st_mode) || !managed(left.path)) {
    left.kind = TokenLeft::Case::Foreign;
    return;
  }
  if (::unlink(left.path.c_str()) != 0 && errno != ENOENT) {
    left.kind = TokenLeft::Case::Failed;
    left.detail = files::error_text(errno);
  }
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

bool alphanumeric(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The longest slug kept in a file name, in bytes: with its prefix, number and extension the
// name stays well inside the 255 bytes a file name may have.
constexpr std::size_t SLUG_MAX = 64;

std::string slug_of(std::string_view name) {
  std::string out;
  bool gap = false;
  const std::string_view t = trim(name);
  for (std::size_t i = 0; i < t.size();) {
    auto d = util::utf8::decode(t, i);
    i += d.length;
    if (!d.valid) {
      gap = true;
      continue;
    }
    UChar src[2];
    int32_t len = 0;
    U16_APPEND_UNSAFE(src, len, static_cast<UChar32>(d.code));
    UChar lower[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToLower(lower, 8, src, len, "", &status);
    if (U_FAILURE(status)) {
      n = len;
      std::copy(src, src + len, lower);
    }
    for (int32_t k = 0; k < n;) {
      UChar32 c;
      U16_NEXT(lower, k, n, c);
      if (alphanumeric(c)) {
        if (gap && !out.empty()) out.push_back('-');
        gap = false;
        append_utf8(out, static_cast<char32_t>(c));
      } else {
        gap = true;
      }
    }
  }
  out = std::string(util::utf8::cut(out, SLUG_MAX));
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "yard" : out;
}

util::Result<Settings> with_field(const Settings& s, std::string_view name, std::string_view text, bool view) {
  auto at = index_of(s.yards, name);
  if (!at) return util::err("The settings list no yard called " + std::string(name) + ".");
  std::string t(trim(text));
  if (!t.empty()) {
    auto parsed = api::Address::parse_as(t, view ? api::AddressRole::WebView : api::AddressRole::RunBase);
    if (!parsed) return util::err(parsed.error());
  }
  Settings out = s;
  (view ? out.yards[*at].web_view : out.yards[*at].run_base) = std::move(t);
  return out;
}

}  // namespace

util::Result<Settings> Settings::with_yard(const std::optional<std::string>& old_name, const Yard& entry,
                                           const Path& settings_file) const {
  const std::string name(trim(entry.name));
  if (name.empty()) return util::err("A yard wants a name, to tell it from the others.");

  const std::optional<std::size_t> old = old_name ? index_of(yards, *old_name) : std::nullopt;
  for (std::size_t i = 0; i < yards.size(); ++i) {
    if (old && *old == i) continue;
    if (yards[i].name == name) {
      return util::err("There is a yard called " + name +
                       " already, and two may not share a name. Give this one another.");
    }
  }

  const std::string view(trim(entry.web_view));
  const std::string run(trim(entry.run_base));

  Yard made;
  if (entry.address.empty()) {
    const std::string socket(trim(entry.socket));
    if (!socket.empty() && !socket.starts_with('/')) {
      return util::err(api::quoted(socket) +
                       " is no path of a socket: give it whole, from /, or leave it empty for this machine's own yard.");
    }
    made = Yard::near(name, socket);
  } else {
    auto parsed = api::Address::parse_as(entry.address, api::AddressRole::Yard);
    if (!parsed) return util::err(parsed.error());
    auto token = files::token_path(entry.token_file, settings_file);
    if (!token) return util::err(token.error());
    if (const Yard* other = holder(yards, old, *token, settings_file)) {
      return util::err("The token file " + token->native() + " is the yard " + other->name +
                       "'s, and two yards may not share one: whoever holds a token calls its yard as you. Name "
                       "another file.");
    }
    const std::string address(trim(entry.address));
    const std::string token_file(trim(entry.token_file));
    const std::string session_file(trim(entry.session_file));
    if (!session_file.empty()) {
      auto session = files::token_path(session_file, settings_file);
      if (!session) return util::err(session.error());
      if (files::same_file(*session, *token)) {
        return util::err("The session file " + session->native() +
                         " is the yard's own token file, and a session is kept in a file of its own. Name another "
                         "file.");
      }
      if (const Yard* other = holder(yards, old, *session, settings_file)) {
        return util::err("The session file " + session->native() + " is the yard " + other->name +
                         "'s, and two yards may not share one: whoever holds a session token is its yard's user at "
                         "the edge. Name another file.");
      }
      made = Yard::hosted(name, address, token_file, session_file);
      made.account = std::string(trim(entry.account));
      made.handle = std::string(trim(entry.handle));
      made.edge_yard = api::kept_edge_yard(trim(entry.edge_yard), made.handle);
    } else {
      made = Yard::far(name, address, token_file);
    }
  }
  made.web_view = view;
  made.run_base = run;

  Settings out = *this;
  if (old) {
    out.yards[*old] = std::move(made);
    if (out.open == *old_name) out.open = name;
    if (*old_name != name) {
      if (auto node = out.modes.extract(*old_name)) {
        out.modes.insert_or_assign(name, node.mapped());
      }
      if (auto node = out.timetable_seen.extract(*old_name)) {
        out.timetable_seen.insert_or_assign(name, node.mapped());
      }
    }
  } else {
    out.yards.push_back(std::move(made));
  }
  return out;
}

Removal Settings::without(std::string_view name, const Path& settings_file) const {
  Removal r{*this, {}, {}};
  auto at = index_of(yards, name);
  if (!at) return r;
  const Yard& gone = yards[*at];
  if (!gone.address.empty()) {
    r.token = left_of(gone.token_file, settings_file, shares(name, settings_file), files::is_managed_token_file);
    if (!gone.session_file.empty()) {
      r.session = left_of(gone.session_file, settings_file, session_shares(name, settings_file),
                          files::is_managed_session_file);
    }
  }
  Settings& s = r.settings;
  std::erase_if(s.yards, [&](const Yard& y) { return y.name == name; });
  if (s.yards.empty()) s.yards.push_back(Yard::near("this machine", ""));
  if (s.open == name) s.open.clear();
  s.modes.erase(std::string(name));
  s.timetable_seen.erase(std::string(name));
  return r;
}

Settings Settings::relisting(std::string_view name, const Settings& before, const Settings& after) const {
  Settings s = *this;
  const auto at = index_of(before.yards, name);
  if (!at || index_of(s.yards, name)) return s;
  if (s.yards == after.yards) {
    // No entry changed since: the list as it was, without the stand-in for an emptied one.
    s.yards = before.yards;
  } else {
    s.yards.insert(s.yards.begin() + static_cast<std::ptrdiff_t>(std::min(*at, s.yards.size())), before.yards[*at]);
  }
  if (before.open == name && s.open == after.open) s.open = before.open;
  const std::string key(name);
  if (auto m = before.modes.find(key); m != before.modes.end()) s.modes.try_emplace(key, m->second);
  if (auto t = before.timetable_seen.find(key); t != before.timetable_seen.end()) {
    s.timetable_seen.try_emplace(key, t->second);
  }
  return s;
}

void Removal::remove_files() {
  carry_out(token, files::is_managed_token_file);
  carry_out(session, files::is_managed_session_file);
}

std::string TokenLeft::said(const TokenLeft& t, std::string_view yard_name,
                            const std::optional<std::pair<std::string, std::string>>& user_device) {
  const std::string yard(yard_name);
  const std::string hint = "The device itself stays at the yard until its operator removes it: shuntr user device rm " +
                           (user_device ? user_device->first : std::string("<user>")) + " " +
                           (user_device ? user_device->second : std::string("<device>"));
  const std::string path = t.path.native();
  switch (t.kind) {
    case Case::Untouched: return yard + " is removed from the list. Its yard is as it was.";
    case Case::Removed: return yard + " is removed, and its token's file " + path + " with it. " + hint;
    case Case::Failed:
      return yard + " is removed from the list, but its token's file " + path + " could not be removed (" + t.detail +
             "). " + hint;
    case Case::Foreign:
      return yard + " is removed. Its file " + path + " is left alone: cabwright did not write it as a token file. " +
             hint;
    case Case::Elsewhere:
      return yard + " is removed. Its token's file " + path + " is not beside the settings, and is left alone. " + hint;
    case Case::Shared:
      return yard + " is removed. Its token's file " + path + " is left: the yard " + t.detail +
             " keeps its token in it. " + hint;
  }
  return yard;
}

std::optional<std::string> TokenLeft::said_session(const TokenLeft& t) {
  const std::string path = t.path.native();
  switch (t.kind) {
    case Case::Untouched: return std::nullopt;
    case Case::Removed:
      return "Its session's file " + path +
             " goes with it. The session itself stays signed in at the edge until it expires or is revoked.";
    case Case::Failed:
      return "Its session's file " + path + " could not be removed (" + t.detail +
             "): remove it by hand. The session itself stays signed in at the edge until it expires or is revoked.";
    case Case::Foreign: return "Its file " + path + " is left alone: cabwright did not write it as a session file.";
    case Case::Elsewhere: return "Its session's file " + path + " is not beside the settings, and is left alone.";
    case Case::Shared: return "Its session's file " + path + " is left: the yard " + t.detail + " keeps a token in it.";
  }
  return std::nullopt;
}

util::Result<Settings> Settings::with_yard_view(std::string_view name, std::string_view text) const {
  return with_field(*this, name, text, true);
}

util::Result<Settings> Settings::with_yard_run(std::string_view name, std::string_view text) const {
  return with_field(*this, name, text, false);
}

std::string Settings::credential_name(std::string_view name, const Path& settings_file,
                                      std::string_view extension) const {
  const std::string slug = slug_of(name);
  const std::string ext(extension);
  auto taken = [&](const std::string& candidate) {
    for (const auto& y : yards) {
      if (!y.address.empty() && (y.token_file == candidate || y.session_file == candidate)) return true;
    }
    auto resolved = files::token_path(candidate, settings_file);
    if (!resolved) return false;
    for (const auto& y : yards) {
      if (!y.address.empty() && holds(y, *resolved, settings_file)) return true;
    }
    struct stat st {};
    return ::stat(resolved->c_str(), &st) == 0;
  };
  std::string candidate = "yard-" + slug + "." + ext;
  for (unsigned n = 2; taken(candidate); ++n) candidate = "yard-" + slug + "-" + std::to_string(n) + "." + ext;
  return candidate;
}

std::optional<Sharing> Settings::shares(std::string_view name, const Path& settings_file) const {
  auto at = index_of(yards, name);
  if (!at || yards[*at].address.empty()) return std::nullopt;
  auto mine = files::token_path(yards[*at].token_file, settings_file);
  if (!mine) return std::nullopt;
  for (const auto& y : yards) {
    if (y.address.empty() || y.name == name) continue;
    auto theirs = files::token_path(y.token_file, settings_file);
    if (theirs && files::same_file(*theirs, *mine)) return Sharing{y.name, *mine};
  }
  return std::nullopt;
}

std::optional<Sharing> Settings::session_shares(std::string_view name, const Path& settings_file) const {
  auto at = index_of(yards, name);
  if (!at || yards[*at].address.empty() || yards[*at].session_file.empty()) return std::nullopt;
  auto mine = files::token_path(yards[*at].session_file, settings_file);
  if (!mine) return std::nullopt;
  for (const auto& y : yards) {
    if (y.address.empty() || y.name == name) continue;
    for (const std::string* setting : {&y.token_file, &y.session_file}) {
      if (setting->empty()) continue;
      auto theirs = files::token_path(*setting, settings_file);
      if (theirs && files::same_file(*theirs, *mine)) return Sharing{y.name, *mine};
    }
  }
  return std::nullopt;
}

}  // namespace settings
