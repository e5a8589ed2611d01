#include "fetch/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "util/utf8.h"

namespace fetch {

std::string cleaned(std::string_view bytes, std::size_t max_chars) {
  std::string text = util::utf8::lossy(bytes);
  std::string kept;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size() && chars < max_chars;) {
    auto d = util::utf8::decode(text, i);
    if (!(d.code < 32 || (d.code >= 127 && d.code <= 159))) {
      kept.append(text, i, d.length);
      ++chars;
    }
    i += d.length;
  }
  return std::string(util::utf8::trim(kept));
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::vector<std::string_view> last_lines(std::string_view text, std::size_t n) {
  std::vector<std::string_view> all = lines_of(text);
  std::vector<std::string_view> out;
  for (auto it = all.rbegin(); it != all.rend() && out.size() < n; ++it) {
    if (!util::utf8::trim(*it).empty()) out.insert(out.begin(), *it);
  }
  return out;
}

util::Result<std::string, api::IoError> read_small(const std::filesystem::path& path, std::size_t max) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return util::err(api::IoError::from_errno(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return util::err(api::IoError::from_errno(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return util::err(api::IoError{api::IoError::Kind::InvalidInput, "it is no regular file"});
  }
  std::string out;
  char buf[65536];
  while (out.size() < max) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, max - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return util::err(api::IoError::from_errno(e));
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

std::vector<std::string> path_folders(std::string_view path) {
  std::vector<std::string> out;
  for (std::size_t start = 0;;) {
    std::size_t colon = path.find(':', start);
    out.emplace_back(path.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return out;
}

bool executable(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

bool within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto parts = [](const std::filesystem::path& p) {
    std::vector<std::string> out;
    for (const auto& c : p) {
      if (!c.empty()) out.push_back(c.string());
    }
    return out;
  };
  auto p = parts(path);
  auto f = parts(folder);
  return f.size() <= p.size() && std::equal(f.begin(), f.end(), p.begin());
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) { return within(a, b) && within(b, a); }

util::Status<api::IoError> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return util::err(api::IoError::from_errno(n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return util::Done{};
}

}  // namespace fetch
