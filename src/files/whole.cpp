#include "files/whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "files/temp.h"

namespace files {

namespace {

// Kept copies tried before giving up: far more than anyone keeps by accident.
constexpr unsigned MAX_ASIDE = 1000;

// Renames without replacing: EEXIST when the name is taken. Where the file system has no
// such rename, a hard link (made only where the name is free) and an unlink do the same.
int move_new(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP) return errno;
  // Neither: look first, which a racing writer could beat.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string error_text(int e) { return std::error_code(e, std::generic_category()).message(); }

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

  // A new file gets 0666 under the mask; a replaced one its old bits, set below.
  auto made = make_temp(target, TempForm::Whole, existed ? 0600 : 0666);
  if (!made) return util::err(std::move(made).error());
  const std::filesystem::path temp = made->path;
  const int fd = made->fd;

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

util::Result<std::filesystem::path, Aside> move_aside(const std::filesystem::path& path, std::string_view suffix) {
  const std::string base = path.native() + std::string(suffix);
  std::string name = base;
  for (unsigned n = 1;; ++n) {
    int e = move_new(path, name);
    if (e == 0) return std::filesystem::path(name);
    if (e != EEXIST || n > MAX_ASIDE) return util::err(Aside{name, error_text(e)});
    name = base + "." + std::to_string(n);
  }
}

}  // namespace files
