// Everything the application keeps between runs apart from credentials, and its file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/mode.h"
#include "settings/yard.h"
#include "theme/look.h"
#include "util/result.h"

namespace settings {

// The system-notification switches; the last three count only while `on`.
struct Notify {
  bool on = false;
  bool mail = true;
  bool decisions = true;
  bool notices = false;
  bool operator==(const Notify&) const = default;
};

// The settings panel's sections, in their order.
enum class Section { ThisWindow, Appearance, Notifications, Yards, Agents, Connection, Voice, Telemetry };

std::string_view word_of(Section section);
// Every word but the eight gives ThisWindow.
Section section_from_word(std::string_view word);

// What became of one credential file of a removed yard.
struct TokenLeft {
  enum class Case { Untouched, Removed, Failed, Foreign, Elsewhere, Shared };
  Case kind = Case::Untouched;
  std::filesystem::path path;
  // Failed: the error's text; Shared: the other yard's name.
  std::string detail;
  // Removed, but the file is still there: it goes once the settings without the yard are
  // written (see Removal::remove_files).
  bool due = false;

  // The sentence for the token file of the removed yard; user and device fill the hint
  // "shuntr user device rm <user> <device>" when known.
  static std::string said(const TokenLeft& token, std::string_view yard,
                          const std::optional<std::pair<std::string, std::string>>& user_device);
  // The sentence for its session file; none for Untouched.
  static std::optional<std::string> said_session(const TokenLeft& session);

  bool operator==(const TokenLeft&) const = default;
};

struct Settings;

// Another listed yard that uses a file of the named yard, and that file.
struct Sharing {
  std::string yard;
  std::filesystem::path file;
  bool operator==(const Sharing&) const = default;
};

struct Removal;

struct Settings {
  std::uint8_t text = 14;
  theme::Look look = theme::Look::Auto;
  std::vector<Yard> yards = {Yard::near("this machine", "")};
  std::string open;
  std::map<std::string, Mode> modes;
  std::map<std::string, std::uint64_t> timetable_seen;
  Notify notifications;
  bool menu_bar = true;
  theme::Look tray = theme::Look::Auto;
  bool voice = false;
  std::uint8_t voice_idle = 5;
  Section section = Section::ThisWindow;

  // The file's settings; a missing, unreadable or invalid file gives the defaults.
  static Settings read(const std::filesystem::path& path);
  // The same from the file's text; none when it is not valid settings.
  static std::optional<Settings> from_text(std::string_view text);

  // The pretty-printed text of the file, defaults left out, with a final line feed.
  std::string text_of() const;
  // Writes the file whole through a temporary file beside it. An existing file that does
  // not read as settings is first moved aside to "<path>.bad", or to the first free one of
  // "<path>.bad.1", ".2", ... (a kept copy is never replaced; the name used is logged), so
  // nothing the operator wrote by hand is lost. The error is the system's text.
  util::Status<std::string> write(const std::filesystem::path& path) const;

  std::optional<Yard> yard(std::string_view name) const;
  Mode mode_of(std::string_view name) const;
  Settings with_mode(std::string_view name, Mode mode) const;
  Settings opening(std::string_view name) const;
  std::optional<std::uint64_t> timetable_seen_of(std::string_view name) const;

  // Adds the entry, or replaces the one of the old name; a refusal is a sentence.
  util::Result<Settings> with_yard(const std::optional<std::string>& old_name, const Yard& entry,
                                   const std::optional<std::filesystem::path>& settings_file) const;
  // The settings without the yard, and what is to become of its credential files. No file
  // is touched here: Removal::remove_files does that once the settings were written.
  Removal without(std::string_view name, const std::optional<std::filesystem::path>& settings_file) const;
  // These settings with the yard `name` listed again as `before` had it, after a removal
  // that gave `after` could not be written: its entry at its place, its mode and timetable
  // mark, and open again when the removal took that; what changed since stays. Unchanged
  // when the name is listed.
  Settings relisting(std::string_view name, const Settings& before, const Settings& after) const;
  util::Result<Settings> with_yard_view(std::string_view name, std::string_view text) const;
  util::Result<Settings> with_yard_run(std::string_view name, std::string_view text) const;
  // A bare file name that no listed yard uses and no file has: "yard-{slug}.{extension}".
  std::string credential_name(std::string_view name, const std::optional<std::filesystem::path>& settings_file,
                              std::string_view extension) const;
  // Another listed yard that keeps its device token in the named yard's token file.
  std::optional<Sharing> shares(std::string_view name, const std::optional<std::filesystem::path>& settings_file) const;
  // Another listed yard that keeps its token or session in the named yard's session file.
  std::optional<Sharing> session_shares(std::string_view name,
                                        const std::optional<std::filesystem::path>& settings_file) const;

  bool operator==(const Settings&) const = default;
};

// The stored form: one optional field per key the file may hold, four of them older keys
// that are read but never written ("remote", "address", "web_view", "run_base").
struct Kept {
  std::optional<std::uint8_t> text;
  std::optional<theme::Look> look;
  std::optional<std::vector<Yard>> yards;
  std::optional<std::string> open;
  std::optional<std::map<std::string, Mode>> modes;
  std::optional<std::map<std::string, std::uint64_t>> timetable_seen;
  std::optional<bool> remote;
  std::optional<std::string> address;
  std::optional<Notify> notifications;
  std::optional<bool> menu_bar;
  std::optional<theme::Look> tray;
  std::optional<bool> voice;
  std::optional<std::uint8_t> voice_idle;
  std::optional<Section> section;
  std::optional<std::string> web_view;
  std::optional<std::string> run_base;

  // The object form, or the array of the values in field order; none for text that is not
  // valid settings (a syntax error, trailing text, a key twice, a value of the wrong kind).
  static std::optional<Kept> parse(std::string_view text);
  // The settings, the older keys folded into the yard list, the numbers clamped.
  Settings settings() const;

  bool operator==(const Kept&) const = default;
};

struct Removal {
  Settings settings;
  TokenLeft token;
  TokenLeft session;
  // A file that is `due` is not removed yet: when the write of `settings` fails, say the
  // write's failure rather than these cases.
  // Removes the credential files that are due, checking each again first; to be called
  // only after `settings` were written, so a failed write never leaves a listed yard
  // without its files.
  void remove_files();
};

// The settings file: "cabwright/settings.json" under XDG_CONFIG_HOME, else under ~/.config;
// none without either as an absolute path.
std::optional<std::filesystem::path> file();
std::optional<std::filesystem::path> file_from(const char* xdg_config_home, const char* home);

}  // namespace settings
