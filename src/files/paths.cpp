#include "files/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/quoted.h"
#include "files/whole.h"
#include "util/utf8.h"

namespace files {

namespace {

// A path as its parts: repeated separators and "." parts do not count.
struct Parts {
  bool absolute = false;
  std::vector<std::string> names;

  static Parts of(const std::filesystem::path& p) {
    Parts out;
    const std::string& s = p.native();
    out.absolute = !s.empty() && s.front() == '/';
    std::size_t i = 0;
    while (i < s.size()) {
      std::size_t j = s.find('/', i);
      if (j == std::string::npos) j = s.size();
      std::string name = s.substr(i, j - i);
      if (!name.empty() && name != ".") out.names.push_back(std::move(name));
      i = j + 1;
    }
    return out;
  }

  std::filesystem::path path() const {
    std::string s = absolute ? "/" : "";
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) s += '/';
      s += names[i];
    }
    return s;
  }
};

bool there(const std::filesystem::path& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

std::optional<std::filesystem::path> real(const std::filesystem::path& p) {
  if (p.empty()) return std::nullopt;
  char* r = ::realpath(p.c_str(), nullptr);
  if (r == nullptr) return std::nullopt;
  std::filesystem::path out(r);
  std::free(r);
  return out;
}

}  // namespace

std::filesystem::path normalize_path(const std::filesystem::path& path) {
  Parts in = Parts::of(path);
  Parts out;
  out.absolute = in.absolute;
  for (auto& name : in.names) {
    if (name == "..") {
      if (!out.names.empty() && out.names.back() != "..") {
        out.names.pop_back();
      } else if (!out.absolute) {
        out.names.push_back(name);
      }
      // Right after the root, ".." stays at the root.
    } else {
      out.names.push_back(name);
    }
  }
  return out.path();
}

std::filesystem::path resolved_path(const std::filesystem::path& path) {
  if (auto whole = real(path)) return *whole;
  Parts cur = Parts::of(path);
  std::vector<std::string> missing;
  while (!there(cur.path())) {
    if (cur.names.empty() || cur.names.back() == "..") return normalize_path(path);
    missing.push_back(cur.names.back());
    cur.names.pop_back();
    if (cur.names.empty() && !cur.absolute) return normalize_path(path);
  }
  auto base = real(cur.path());
  if (!base) return normalize_path(path);
  std::filesystem::path out = *base;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) out /= *it;
  return normalize_path(out);
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {}, sb {};
  if (!a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return resolved_path(a) == resolved_path(b);
}

bool is_bare(std::string_view text) {
  std::string_view t = util::utf8::trim(text);
  return !t.empty() && t.find('/') == std::string_view::npos && t != "." && t != "..";
}

util::Result<std::filesystem::path> token_path(std::string_view setting,
                                               const std::optional<std::filesystem::path>& settings_file) {
  const std::string_view t = util::utf8::trim(setting);
  std::filesystem::path p;
  if (t.starts_with("/") && !t.ends_with("/")) {
    p = std::filesystem::path(std::string(t));
  } else if (is_bare(t)) {
    if (!settings_file) {
      return util::err(
          "There is no home directory to keep this device's token in. Name a file for it: CABWRIGHT_TOKEN_FILE");
    }
    p = settings_file->parent_path() / std::string(t);
  } else {
    return util::err(api::quoted(t) +
                     " names no token file: one is a bare name, for a file beside the settings, or a whole path "
                     "from /.");
  }
  if (settings_file && same_file(p, *settings_file)) {
    return util::err(api::quoted(t) + " names no token file: it is the file the settings are kept in.");
  }
  return p;
}

util::Status<std::string> check_token_file_target(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return util::Done{};
    return util::err("The token file " + path.native() + " cannot be checked: " + error_text(errno));
  }
  if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return util::Done{};
  return util::err("The token file " + path.native() + " is not a regular file, and is refused.");
}

}  // namespace files
