#include "settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "files/whole.h"
#include "log/log.h"
#include "util/utf8.h"

namespace settings {

namespace {

using util::utf8::trim;

constexpr std::string_view SECTION_WORDS[] = {"this window", "appearance", "notifications", "yards",
                                              "agents",      "connection", "voice",         "telemetry"};

bool read_small(const json::Value& v, std::optional<std::uint8_t>& out) {
  if (v.kind() != json::Kind::Unsigned || v.as_unsigned() > 255) return false;
  out = static_cast<std::uint8_t>(v.as_unsigned());
  return true;
}

bool read_flag(const json::Value& v, std::optional<bool>& out) {
  if (!v.is_bool()) return false;
  out = v.as_bool();
  return true;
}

bool read_text(const json::Value& v, std::optional<std::string>& out) {
  if (!v.is_string()) return false;
  out = v.as_string();
  return true;
}

bool read_look(const json::Value& v, std::optional<theme::Look>& out) {
  auto look = theme::read_look(v);
  if (!look) return false;
  out = *look;
  return true;
}

bool read_notify(const json::Value& v, std::optional<Notify>& out) {
  Notify n;
  bool* flags[] = {&n.on, &n.mail, &n.decisions, &n.notices};
  constexpr std::string_view names[] = {"on", "mail", "decisions", "notices"};
  if (v.is_array()) {
    const auto& items = v.as_array();
    if (items.size() > 4) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].is_bool()) return false;
      *flags[i] = items[i].as_bool();
    }
  } else if (v.is_object()) {
    bool seen[4] = {};
    for (const auto& m : v.as_object()) {
      for (std::size_t i = 0; i < 4; ++i) {
        if (m.key != names[i]) continue;
        if (seen[i] || !m.value.is_bool()) return false;
        seen[i] = true;
        *flags[i] = m.value.as_bool();
      }
    }
  } else {
    return false;
  }
  out = n;
  return true;
}

bool read_yards(const json::Value& v, std::optional<std::vector<Yard>>& out) {
  if (!v.is_array()) return false;
  std::vector<Yard> yards;
  for (const auto& item : v.as_array()) {
    auto y = Yard::from_json(item);
    if (!y) return false;
    yards.push_back(std::move(*y));
  }
  out = std::move(yards);
  return true;
}

bool read_modes(const json::Value& v, std::optional<std::map<std::string, Mode>>& out) {
  if (!v.is_object()) return false;
  std::map<std::string, Mode> modes;
  for (const auto& m : v.as_object()) {
    if (!m.value.is_string()) return false;
    auto mode = mode_of_word(m.value.as_string());
    if (!mode) return false;
    modes[m.key] = *mode;  // a name given twice keeps its last value
  }
  out = std::move(modes);
  return true;
}

bool read_seen(const json::Value& v, std::optional<std::map<std::string, std::uint64_t>>& out) {
  if (!v.is_object()) return false;
  std::map<std::string, std::uint64_t> seen;
  for (const auto& m : v.as_object()) {
    if (m.value.kind() != json::Kind::Unsigned) return false;
    seen[m.key] = m.value.as_unsigned();
  }
  out = std::move(seen);
  return true;
}

bool read_section(const json::Value& v, std::optional<Section>& out) {
  if (!v.is_string()) return false;
  out = section_from_word(v.as_string());
  return true;
}

// One key of the file: its name and how its value is read into its field of the stored form.
struct Key {
  std::string_view name;
  bool (*read)(const json::Value&, Kept&);
};

template <auto member, auto reader>
bool into(const json::Value& v, Kept& k) {
  return reader(v, k.*member);
}

// In the order of the stored form's fields, which is also the order of the array form.
constexpr Key KEYS[] = {
    {"text", into<&Kept::text, read_small>},
    {"look", into<&Kept::look, read_look>},
    {"yards", into<&Kept::yards, read_yards>},
    {"open", into<&Kept::open, read_text>},
    {"modes", into<&Kept::modes, read_modes>},
    {"timetable_seen", into<&Kept::timetable_seen, read_seen>},
    {"remote", into<&Kept::remote, read_flag>},
    {"address", into<&Kept::address, read_text>},
    {"notifications", into<&Kept::notifications, read_notify>},
    {"menu_bar", into<&Kept::menu_bar, read_flag>},
    {"tray", into<&Kept::tray, read_look>},
    {"voice", into<&Kept::voice, read_flag>},
    {"voice_idle", into<&Kept::voice_idle, read_small>},
    {"section", into<&Kept::section, read_section>},
    {"web_view", into<&Kept::web_view, read_text>},
    {"run_base", into<&Kept::run_base, read_text>},
};

}  // namespace

std::optional<Kept> Kept::parse(std::string_view text) {
  json::Options options;
  options.keep_duplicates = true;
  auto parsed = json::parse(text, options);
  if (!parsed) return std::nullopt;
  Kept k;
  const json::Value& root = *parsed;
  if (root.is_array()) {
    const auto& items = root.as_array();
    if (items.size() > std::size(KEYS)) return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!KEYS[i].read(items[i], k)) return std::nullopt;
    }
    return k;
  }
  if (!root.is_object()) return std::nullopt;
  bool seen[std::size(KEYS)] = {};
  for (const auto& m : root.as_object()) {
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
      if (m.key != KEYS[i].name) continue;
      if (seen[i]) return std::nullopt;
      seen[i] = true;
      if (!KEYS[i].read(m.value, k)) return std::nullopt;
    }
  }
  return k;
}

Settings Kept::settings() const {
  Kept k = *this;
  Settings s;
  // The yard list, with the older single remote yard folded in.
  bool from_remote = false;
  if (k.yards && !k.yards->empty()) {
    s.yards = std::move(*k.yards);
  } else if (k.remote.value_or(false) && !k.address.value_or("").empty()) {
    s.yards = {Yard::far(host_of(*k.address), *k.address, "yard.token"), Yard::near("this machine", "")};
    from_remote = true;
  } else {
    s.yards = {Yard::near("this machine", "")};
  }
  s.yards = told_apart(std::move(s.yards));

  s.open = k.open.value_or("");
  if (from_remote) {
    for (const auto& y : s.yards) {
      if (y.name == s.open && y.address.empty()) {
        s.open.clear();
        break;
      }
    }
  }

  // The older web view and run base belong to the first yard on this machine.
  std::string view(trim(k.web_view.value_or("")));
  if (view == USUAL_VIEW) view.clear();
  std::string run(trim(k.run_base.value_or("")));
  if (!view.empty() || !run.empty()) {
    Yard* target = nullptr;
    for (auto& y : s.yards) {
      if (y.address.empty()) {
        target = &y;
        break;
      }
    }
    if (target == nullptr) {
      s.yards.push_back(Yard::near("this machine", ""));
      s.yards = told_apart(std::move(s.yards));
      target = &s.yards.back();
    }
    if (!view.empty() && trim(target->web_view).empty()) target->web_view = view;
    if (!run.empty() && trim(target->run_base).empty()) target->run_base = run;
  }

  if (k.text) s.text = *k.text;
  if (k.look) s.look = *k.look;
  if (k.modes) s.modes = std::move(*k.modes);
  if (k.timetable_seen) s.timetable_seen = std::move(*k.timetable_seen);
  if (k.notifications) s.notifications = *k.notifications;
  if (k.menu_bar) s.menu_bar = *k.menu_bar;
  if (k.tray) s.tray = *k.tray;
  if (k.voice) s.voice = *k.voice;
  if (k.voice_idle) s.voice_idle = *k.voice_idle;
  if (k.section) s.section = *k.section;

  if (s.text < 11) s.text = 11;
  if (s.text > 20) s.text = 20;
  if (s.voice_idle < 1) s.voice_idle = 1;
  if (s.voice_idle > 60) s.voice_idle = 60;
  return s;
}

namespace {

// The whole file as text; none when it cannot be read or is not UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!util::utf8::valid(text)) return std::nullopt;
  return text;
}

}  // namespace

std::string_view word_of(Section section) { return SECTION_WORDS[static_cast<std::size_t>(section)]; }

Section section_from_word(std::string_view word) {
  for (std::size_t i = 0; i < std::size(SECTION_WORDS); ++i) {
    if (SECTION_WORDS[i] == word) return static_cast<Section>(i);
  }
  return Section::ThisWindow;
}

std::optional<Settings> Settings::from_text(std::string_view text) {
  auto kept = Kept::parse(text);
  if (!kept) return std::nullopt;
  return kept->settings();
}

Settings Settings::read(const std::filesystem::path& path) {
  auto text = read_text_file(path);
  if (!text) return Settings{};
  auto s = from_text(*text);
  return s ? std::move(*s) : Settings{};
}

std::string Settings::text_of() const {
  json::Value out = json::Value::object();
  out.set("text", json::Value(static_cast<unsigned>(text)));
  out.set("look", theme::to_json(look));
  if (!(yards.size() == 1 && yards.front() == Yard::near("this machine", ""))) {
    json::Array list;
    for (const auto& y : yards) list.push_back(y.to_json());
    out.set("yards", json::Value(std::move(list)));
  }
  if (!open.empty()) out.set("open", json::Value(open));
  if (!modes.empty()) {
    json::Value m = json::Value::object();
    for (const auto& [name, mode] : modes) m.set(name, json::Value(mode_word(mode)));
    out.set("modes", std::move(m));
  }
  if (!timetable_seen.empty()) {
    json::Value m = json::Value::object();
    for (const auto& [name, seq] : timetable_seen) m.set(name, json::Value(static_cast<unsigned long long>(seq)));
    out.set("timetable_seen", std::move(m));
  }
  if (!(notifications == Notify{})) {
    out.set("notifications", json::Value::object({{"on", notifications.on},
                                                  {"mail", notifications.mail},
                                                  {"decisions", notifications.decisions},
                                                  {"notices", notifications.notices}}));
  }
  if (!menu_bar) out.set("menu_bar", json::Value(false));
  if (tray != theme::Look::Auto) out.set("tray", theme::to_json(tray));
  if (voice) out.set("voice", json::Value(true));
  if (voice_idle != 5) out.set("voice_idle", json::Value(static_cast<unsigned>(voice_idle)));
  if (section != Section::ThisWindow) out.set("section", json::Value(word_of(section)));
  return json::pretty(out) + "\n";
}

util::Status<std::string> Settings::write(const std::filesystem::path& path) const {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return util::err(ec.message());
  }

  // A file that is there but does not read was not written by this program as it is now:
  // keep it aside rather than write over it.
  const std::filesystem::path target = files::link_target(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    auto old = read_text_file(target);
    if (!old || !Kept::parse(*old)) {
      auto aside = files::move_aside(target, ".bad");
      if (!aside) {
        return util::err("the settings file " + target.native() + " does not read and cannot be moved to " +
                         aside.error().name + ": " + aside.error().why);
      }
      log::say("the settings file " + target.native() + " did not read; it is kept as " + aside->native());
    }
  }
  return files::write_whole(path, text_of());
}

std::optional<Yard> Settings::yard(std::string_view name) const {
  for (const auto& y : yards) {
    if (y.name == name) return y;
  }
  return std::nullopt;
}

Mode Settings::mode_of(std::string_view name) const {
  auto it = modes.find(std::string(name));
  return it == modes.end() ? Mode::Chat : it->second;
}

Settings Settings::with_mode(std::string_view name, Mode mode) const {
  Settings s = *this;
  if (mode == Mode::Chat) {
    s.modes.erase(std::string(name));
  } else {
    s.modes[std::string(name)] = mode;
  }
  return s;
}

Settings Settings::opening(std::string_view name) const {
  Settings s = *this;
  s.open = std::string(name);
  return s;
}

std::optional<std::uint64_t> Settings::timetable_seen_of(std::string_view name) const {
  auto it = timetable_seen.find(std::string(name));
  if (it == timetable_seen.end()) return std::nullopt;
  return it->second;
}

std::optional<std::filesystem::path> file_from(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::filesystem::path(xdg_config_home) / "cabwright" / "settings.json";
  }
  if (home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".config" / "cabwright" / "settings.json";
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> file() { return file_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

}  // namespace settings
