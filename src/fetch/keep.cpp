#include "fetch/keep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "fetch/text.h"
#include "files/whole.h"

namespace fetch {

bool one_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

util::Result<std::filesystem::path, api::IoError> keep(const std::filesystem::path& folder, std::string_view name,
                                                       std::string_view bytes) {
  if (!one_file_name(name)) {
    return util::err(api::IoError{api::IoError::Kind::InvalidInput, "the program name must be one file name"});
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return util::err(api::IoError::from_errno(ec.value()));

  const std::string stem = "." + std::string(name) + ".part." + std::to_string(::getpid()) + ".";
  std::filesystem::path temp;
  int fd = -1;
  for (;;) {
    temp = folder / (stem + std::to_string(NEXT_PART.fetch_add(1)));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) break;
    if (errno == EEXIST) continue;
    return util::err(api::IoError::from_errno(errno));
  }
  auto fail = [&](api::IoError e) -> util::Result<std::filesystem::path, api::IoError> {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return util::err(std::move(e));
  };
  if (auto w = write_all(fd, bytes); !w.ok()) return fail(w.error());
  if (::fchmod(fd, 0755) != 0) return fail(api::IoError::from_errno(errno));
  if (!files::flush_fd(fd)) return fail(api::IoError::from_errno(errno));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(api::IoError::from_errno(errno));
  const std::filesystem::path target = folder / std::string(name);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(api::IoError::from_errno(errno));
  files::flush_folder(folder);
  return target;
}

}  // namespace fetch
