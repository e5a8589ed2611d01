#include "fetch/machine.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "api/address.h"
#include "fetch/child.h"
#include "fetch/shell.h"
#include "fetch/text.h"
#include "settings/settings.h"
#include "files/paths.h"

namespace fetch {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

std::optional<fs::path> user_home() {
  if (auto h = env("HOME"); h && !h->empty()) return fs::path(*h);
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return fs::path(pw->pw_dir);
  return std::nullopt;
}

}  // namespace

Machine Machine::here() {
  Machine m;
  const fs::path socket = api::socket_path();
  if (socket.has_parent_path()) {
    m.homes.push_back(socket.parent_path());
    m.binary = socket.parent_path() / "binary";
  }
  const auto settings_file = settings::file();
  const settings::Settings kept = settings_file ? settings::Settings::read(*settings_file) : settings::Settings{};
  for (const settings::Yard& y : kept.yards) {
    if (y.socket.empty()) continue;
    fs::path folder = fs::path(y.socket).parent_path();
    if (folder.empty() || !folder.is_absolute()) continue;
    if (std::find(m.homes.begin(), m.homes.end(), folder) != m.homes.end()) continue;
    m.homes.push_back(folder);
  }
  m.home = user_home();
  m.path = env("PATH").value_or("");
  m.shell = env("SHELL");
  m.zdotdir = env("ZDOTDIR");
  if (settings_file) m.bin = settings_file->parent_path() / "bin";
  return m;
}

std::optional<fs::path> Machine::kept() const {
  if (!bin) return std::nullopt;
  fs::path k = *bin / "shuntr";
  struct stat st {};
  if (::lstat(k.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) return std::nullopt;
  return k;
}

std::optional<fs::path> Machine::local() const {
  if (!home) return std::nullopt;
  return *home / ".local/bin" / "shuntr";
}

namespace {

// The path the "binary" file names: one trailing line feed allowed.
std::optional<fs::path> named_in(const std::optional<fs::path>& binary) {
  if (!binary) return std::nullopt;
  auto text = read_small(*binary);
  if (!text.ok()) return std::nullopt;
  std::string t = std::move(text).value();
  if (!t.empty() && t.back() == '\n') t.pop_back();
  if (t.empty() || t.find('\n') != std::string::npos) return std::nullopt;
  return fs::path(t);
}

}  // namespace

std::optional<fs::path> Machine::found() const {
  const std::optional<fs::path> k = kept();
  auto accepted = [&](const std::optional<fs::path>& p) {
    return p && p->is_absolute() && executable(*p) && !(k && files::same_file(*p, *k));
  };
  if (auto p = named_in(binary); accepted(p)) return p;
  if (auto p = local(); accepted(p)) return p;
  for (const std::string& folder : path_folders(path)) {
    std::optional<fs::path> p = fs::path(folder) / "shuntr";
    if (accepted(p)) return p;
  }
  if (shell) {
    if (auto said = login_shell_says(*shell, "command -v shuntr", shell_limit, timing.shell_poll)) {
      std::optional<fs::path> p = fs::path(*said);
      if (accepted(p)) return p;
    }
  }
  return std::nullopt;
}

Seen Machine::seen() const {
  std::optional<fs::path> program = found();
  if (!program) program = kept();
  if (!program) return Seen{Seen::Missing{}};
  auto failed = [&](std::string why) { return Seen{Seen::Failed{*program, std::move(why)}}; };
  Command c{*program, {"--version"}};
  c.out = Command::Io::Pipe;
  const auto from = std::chrono::steady_clock::now();
  auto child = started(c);
  if (!child.ok()) return failed(child.error());
  Drain out{child->take_out(), Sink{4096}, {}};
  Watched w = watch(*child, {&out}, timing.seen_limit, timing.seen_poll, from);
  if (!w.ended()) stop_group(*child);
  if (w.kind == Watched::Case::Lost) return failed(w.error);
  if (w.kind == Watched::Case::Late) return failed("no answer in time");
  if (WIFSIGNALED(w.wait_status)) return failed("ended by a signal");
  if (w.status() != 0) return failed("ended with status " + std::to_string(w.status()));
  for (std::string_view line : lines_of(out.sink.bytes)) {
    std::string said = cleaned(line, 80);
    if (!said.empty()) return Seen{Seen::Said{*program, said}};
  }
  return failed("printed nothing");
}

}  // namespace fetch
