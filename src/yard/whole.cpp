#include "yard/whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace yard {

namespace {

std::string error_text(int e) { return std::error_code(e, std::generic_category()).message(); }

std::atomic<unsigned long long> next_temp{0};

}  // namespace

bool flush_fd(int fd) {
  // fsync, unlike fdatasync, also carries the metadata; on Linux it asks the disk to empty
  // its own cache too.
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void flush_folder(const std::filesystem::path& folder) {
  // The rename is only durable once the folder's entry is on the disk; a folder that cannot
  // be opened or flushed leaves that to the system.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::filesystem::path link_target(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

util::Status<std::string> write_whole(const std::filesystem::path& path, std::string_view text) {
  const std::filesystem::path target = link_target(path);
  const std::filesystem::path folder = target.parent_path();

  struct stat st {};
  bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) return util::err(error_text(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));

  const std::string prefix = ".cabwright-" + target.filename().string() + "-" + std::to_string(::getpid()) + "-";
  std::filesystem::path temp;
  int fd = -1;
  for (;;) {
    temp = folder / (prefix + std::to_string(next_temp.fetch_add(1)) + ".new");
    // A new file gets 0666 under the mask; a replaced one its old bits, set below.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, existed ? 0600 : 0666);
    if (fd >= 0) break;
    if (errno == EEXIST) continue;
    return util::err(error_text(errno));
  }

  auto fail = [&](int e) {
    ::close(fd);
    ::unlink(temp.c_str());
    return util::err(error_text(e));
  };

  if (existed && ::fchmod(fd, st.st_mode & 07777) != 0) return fail(errno);
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!flush_fd(fd)) return fail(errno);
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return util::err(error_text(e));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return util::err(error_text(e));
  }
  flush_folder(folder);
  return util::Done{};
}

}  // namespace yard
