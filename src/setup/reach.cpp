#include "setup/reach.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "fetch/child.h"
#include "fetch/shell.h"
#include "fetch/text.h"
#include "util/utf8.h"

namespace setup {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view EXPORT_LINE = "export PATH=\"$HOME/.local/bin:$PATH\"";
constexpr std::string_view FISH_LINE = "set -gx PATH $HOME/.local/bin $PATH";

}  // namespace

std::optional<fs::path> startup_file(std::string_view shell, const fs::path& home, const std::optional<std::string>& zdotdir) {
  if (shell == "zsh") return (zdotdir && !zdotdir->empty() ? fs::path(*zdotdir) : home) / ".zshrc";
  if (shell == "bash") return home / ".bashrc";
  if (shell == "fish") return home / ".config/fish/config.fish";
  return std::nullopt;
}

bool names_local_bin(std::string_view text) {
  for (std::string_view line : fetch::lines_of(text)) {
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '#') continue;
    if (line.find("PATH") != std::string_view::npos && line.find(".local/bin") != std::string_view::npos) return true;
  }
  return false;
}

std::optional<Reach> reach(const fetch::Machine& machine, const fs::path& shuntr, const std::vector<Item>& items) {
  if (!machine.home) return std::nullopt;
  const fs::path b = *machine.home / ".local/bin";
  Reach r;
  r.home = *machine.home;
  auto add_name = [&](const std::string& name) {
    if (std::find(r.names.begin(), r.names.end(), name) == r.names.end()) r.names.push_back(name);
  };
  if (fetch::same_folder(shuntr.parent_path(), b)) add_name(util::utf8::lossy(shuntr.filename().string()));
  auto visit = [&](const Item& item) {
    if (item.found && item.path && fetch::same_folder(item.path->parent_path(), b)) add_name(item.program);
  };
  for (const Item& item : items) {
    visit(item);
    for (const Item& alt : item.any_of) visit(alt);
  }
  if (r.names.empty()) return std::nullopt;
  r.line = EXPORT_LINE;
  if (!machine.shell) return r;

  std::string name = fs::path(*machine.shell).filename().string();
  if (!name.empty()) r.shell = util::utf8::lossy(name);
  if (util::utf8::valid(name)) r.file = startup_file(name, r.home, machine.zdotdir);
  if (name == "fish") r.line = FISH_LINE;
  if (r.file) {
    auto text = fetch::read_small(*r.file);
    if (text.ok() && names_local_bin(util::utf8::lossy(*text))) return std::nullopt;
  }
  if (auto path = fetch::login_shell_says(*machine.shell, "printenv PATH", machine.shell_limit, machine.timing.shell_poll)) {
    for (const std::string& folder : fetch::path_folders(*path)) {
      if (!folder.empty() && fetch::same_folder(folder, b)) return std::nullopt;
    }
  }
  return r;
}

std::string Reach::named() const {
  if (names.empty()) return {};
  std::string out = names.front();
  for (std::size_t i = 1; i < names.size(); ++i) out += (i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

std::optional<std::string> Reach::shown() const {
  if (!file) return std::nullopt;
  if (fetch::within(*file, home) && !fetch::same_folder(*file, home)) {
    return "~/" + file->lexically_relative(home).string();
  }
  return file->string();
}

util::Result<Reach::Added> Reach::add() const {
  if (!file) {
    if (!shell) return util::err("cabwright does not know which shell a terminal runs here, so it wrote nothing.");
    return util::err("cabwright does not know where " + *shell + " keeps its startup file, so it wrote nothing.");
  }
  const std::string where = *shown();
  std::string text;
  auto read = fetch::read_small(*file);
  if (read.ok()) {
    text = util::utf8::lossy(*read);
  } else if (read.error().kind != api::IoError::Kind::NotFound) {
    return util::err(where + " could not be read (" + read.error().text + "). Nothing was added.");
  }
  if (names_local_bin(text)) return Added::Already;
  std::string addition = line + "\n";
  if (!text.empty() && text.back() != '\n') addition.insert(addition.begin(), '\n');
  auto written = [&]() -> util::Status<std::string> {
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    if (ec) return util::err(ec.message());
    int fd = ::open(file->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return util::err(fetch::error_text(errno));
    auto w = fetch::write_all(fd, addition);
    if (::close(fd) != 0 && w.ok()) return util::err(fetch::error_text(errno));
    if (!w.ok()) return util::err(w.error().text);
    return util::Done{};
  }();
  if (!written.ok()) return util::err(where + " could not be written (" + written.error() + "). Nothing was added.");
  return Added::Now;
}

}  // namespace setup
