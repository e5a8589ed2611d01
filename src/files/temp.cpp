#include "files/temp.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>

#include "files/whole.h"

namespace files {

namespace {

constexpr std::string_view PREFIX = ".cabwright-";
constexpr std::string_view TOKEN_PREFIX = "token-";
constexpr std::string_view SUFFIX = ".new";

// One counter per form, taken for every attempt, so two writers of one process never try
// one name.
std::atomic<unsigned long long> next_whole{0};
std::atomic<unsigned long long> next_token{0};

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<pid_t> pid_of(std::string_view s) {
  if (!all_digits(s)) return std::nullopt;
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  if (v <= 0 || v > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return static_cast<pid_t>(v);
}

// "<a>-<n>" with n all digits and a not empty: a.
std::optional<std::string_view> before_number(std::string_view s) {
  std::size_t dash = s.rfind('-');
  if (dash == std::string_view::npos || dash == 0 || !all_digits(s.substr(dash + 1))) return std::nullopt;
  return s.substr(0, dash);
}

bool runs(pid_t pid) {
  // EPERM: there is such a process, of another user.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

std::string temp_name(TempForm form, std::string_view target_name, pid_t pid, unsigned long long n) {
  const std::string id = std::to_string(pid);
  const std::string name(target_name);
  std::string out(PREFIX);
  out += form == TempForm::Whole ? name + "-" + id : std::string(TOKEN_PREFIX) + id + "-" + name;
  return out + "-" + std::to_string(n) + std::string(SUFFIX);
}

std::vector<pid_t> writers_of(std::string_view file_name) {
  std::vector<pid_t> out;
  if (!file_name.starts_with(PREFIX) || !file_name.ends_with(SUFFIX)) return out;
  std::string_view body = file_name.substr(PREFIX.size(), file_name.size() - PREFIX.size() - SUFFIX.size());
  auto front = before_number(body);
  if (!front) return out;
  // Whole: <target>-<pid> before the number.
  if (auto dash = front->rfind('-'); dash != std::string_view::npos && dash > 0) {
    if (auto pid = pid_of(front->substr(dash + 1))) out.push_back(*pid);
  }
  // Token: token-<pid>-<target> before the number.
  if (front->starts_with(TOKEN_PREFIX)) {
    std::string_view rest = front->substr(TOKEN_PREFIX.size());
    std::size_t dash = rest.find('-');
    if (dash != std::string_view::npos && dash + 1 < rest.size()) {
      if (auto pid = pid_of(rest.substr(0, dash))) out.push_back(*pid);
    }
  }
  return out;
}

std::vector<std::string> remove_strays(const std::filesystem::path& folder) {
  std::vector<std::string> removed;
  int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return removed;
  DIR* dir = ::fdopendir(dir_fd);
  if (dir == nullptr) {
    ::close(dir_fd);
    return removed;
  }
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const std::vector<pid_t> writers = writers_of(name);
    if (writers.empty()) continue;
    bool gone = true;
    for (pid_t pid : writers) gone = gone && !runs(pid);
    if (!gone) continue;
    struct stat st {};
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    if (::unlinkat(dir_fd, entry->d_name, 0) == 0) removed.emplace_back(name);
  }
  ::closedir(dir);
  return removed;
}

util::Result<Temp, std::string> make_temp(const std::filesystem::path& target, TempForm form, mode_t mode) {
  const std::filesystem::path folder = target.parent_path();
  remove_strays(folder);
  std::atomic<unsigned long long>& counter = form == TempForm::Whole ? next_whole : next_token;
  const std::string target_name = target.filename().string();
  const pid_t pid = ::getpid();
  for (;;) {
    std::filesystem::path temp = folder / temp_name(form, target_name, pid, counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return Temp{std::move(temp), fd};
    if (errno != EEXIST) return util::err(error_text(errno));
  }
}

}  // namespace files
