#include "draft/dropped.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "model/words.h"
#include "util/utf8.h"

namespace draft {

namespace {

constexpr std::size_t FIRST = 512;
constexpr std::size_t CHUNK = 65536;

std::string errno_text(int code) { return std::system_category().message(code); }

std::string files_word(std::uint64_t n) { return n == 1 ? std::string("1 file") : std::to_string(n) + " files"; }
std::string carries(bool note) { return note ? "a note carries" : "mail carries"; }

// A descriptor closed when it goes.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

struct Opened {
  int fd = -1;
  std::uint64_t size = 0;
};

// Opens a regular file without blocking on a FIFO or a device: the kind is checked on the
// very descriptor that is read, so a file swapped after it was listed is not read.
util::Result<Opened, std::string> open_regular(int dir, const char* path, bool follow) {
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  int fd = ::openat(dir, path, flags);
  if (fd < 0) return util::err(errno_text(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return util::err(errno_text(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return util::err("not a regular file");
  }
  return Opened{fd, static_cast<std::uint64_t>(st.st_size)};
}

// Large files are held in huge pages where the system offers them: filling a few
// megabytes then takes a handful of page faults, not one per 4 KiB.
void huge_pages(std::string& s) {
  constexpr std::uintptr_t HUGE = 2 * 1048576;
  if (s.capacity() < 2 * HUGE) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(s.data());
  const std::uintptr_t from = (begin + HUGE - 1) & ~(HUGE - 1);
  const std::uintptr_t to = (begin + s.capacity()) & ~(HUGE - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// Room for what is coming, grown as it comes and never past `most`.
void grow(std::string& s, std::size_t want, std::size_t most) {
  if (s.capacity() >= want) return;
  s.reserve(std::min(std::max(want, std::max(s.capacity() * 2, CHUNK)), most));
  huge_pages(s);
}

// Appends from the descriptor until `out` holds `most` bytes or the file ends. Through a
// small buffer: the string grows by what came, and is never filled with zeros first.
util::Result<util::Done, std::string> read_fd(int fd, std::string& out, std::size_t most) {
  static thread_local char buffer[CHUNK];
  while (out.size() < most) {
    const std::size_t n = std::min(CHUNK, most - out.size());
    const ssize_t got = ::read(fd, buffer, n);
    if (got < 0) {
      if (errno == EINTR) continue;
      return util::err(errno_text(errno));
    }
    if (got == 0) break;
    grow(out, out.size() + static_cast<std::size_t>(got), most);
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return util::Done{};
}

std::size_t clamp_size(std::uint64_t n) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::size_t>::max() - 1));
}

Found marked(std::string name, std::string reason, std::uint64_t size) {
  return Found{std::move(name), {}, std::move(reason), size};
}

std::string name_of(const std::filesystem::path& path) {
  const std::string last = path.filename().string();
  return util::utf8::lossy(last.empty() ? path.string() : last);
}

bool zip_extension(const std::string& name) {
  auto [stem, ext] = split_name(name);
  if (ext.size() != 4) return false;
  std::string low = ext;
  std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return low == ".zip";
}

bool refused_char(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f || c == 0x2028 ||
         c == 0x2029 || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// One file, from a descriptor opened by the caller.
std::pair<Found, bool> file_from(int dir, const char* path, bool follow, const std::string& name, bool known,
                                 std::uint64_t blob_cap, Ceiling ceiling) {
  auto opened = open_regular(dir, path, follow);
  if (!opened) return {unreadable(name, opened.error()), false};
  Fd fd(opened->fd);
  const std::uint64_t size = opened->size;
  std::string bytes;
  if (auto r = read_fd(fd.fd, bytes, FIRST); !r) return {unreadable(name, r.error()), false};
  auto [stem, ext] = split_name(name);
  auto fitted = fit_name(stem, "", ext);
  if (!fitted) return {marked(name, fitted.error(), size), false};
  if (known) {
    if (auto line = model::over_cap_for(bytes, size, blob_cap)) return {marked(*fitted, *line, size), false};
  }
  // A file outside a folder or zip is held to the yard's cap, or to the drop ceiling when
  // the settings are unknown, and never read past it.
  const std::uint64_t most = ceiling.on ? ceiling.allowed : (known ? std::min(blob_cap, DROP_CEILING) : DROP_CEILING);
  auto over = [&](std::uint64_t seen) -> std::pair<Found, bool> {
    if (ceiling.on) return {marked(*fitted, over_unpack_ceiling(*fitted, ceiling.ceiling), size), true};
    return {marked(*fitted, model::over_cap_for(bytes, std::max(size, seen), most).value_or(
                                *fitted + " is larger than " + model::size(most)),
                   size),
            false};
  };
  if (size > most) return over(size);
  const std::size_t limit = clamp_size(most) + 1;
  bytes.reserve(std::min<std::size_t>(clamp_size(size) + 1, limit));
  huge_pages(bytes);
  if (auto r = read_fd(fd.fd, bytes, limit); !r) return {unreadable(name, r.error()), false};
  if (bytes.size() > most) return over(bytes.size());
  return {Found{*fitted, std::move(bytes), std::nullopt, size}, false};
}

std::pair<Found, bool> too_many(const std::string& name, std::uint64_t size, std::uint64_t count, std::uint64_t limit,
                                bool note) {
  return {marked(name,
                 name + " is one too many: with " + std::to_string(count) + " attached " + carries(note) + " " +
                     std::to_string(limit) + " at most (shuntr settings: files_max)",
                 size),
          false};
}

std::vector<Found> walk(const std::filesystem::path& path, const std::string& name, bool known,
                        std::uint64_t blob_cap, std::uint64_t file_limit, std::uint64_t already, bool note) {
  int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return {unreadable(name, errno_text(errno))};
  DIR* dir = ::fdopendir(dfd);
  if (dir == nullptr) {
    const int e = errno;
    ::close(dfd);
    return {unreadable(name, errno_text(e))};
  }
  struct Kept {
    std::string name;
    std::string file;
  };
  std::vector<Kept> kept;
  std::uint64_t count = 0;
  const std::uint64_t keep_at_most = file_limit == std::numeric_limits<std::uint64_t>::max() ? file_limit : file_limit + 1;
  while (dirent* e = ::readdir(dir)) {
    const std::string file = e->d_name;
    if (file == "." || file == "..") continue;
    struct stat st {};
    if (::fstatat(dfd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    // Past the limit only the count matters: nothing is read then.
    if (count++ < keep_at_most) kept.push_back({util::utf8::lossy(file), file});
  }
  std::vector<Found> out;
  auto done = [&](std::vector<Found> v) {
    ::closedir(dir);
    return v;
  };
  if (count == 0) return done({marked(name, name + " holds no files", 0)});
  const std::uint64_t total = already > std::numeric_limits<std::uint64_t>::max() - count
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : already + count;
  if (total > file_limit) return done({marked(name, batch_over_count(note, count, already, file_limit), 0)});
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Kept& a, const Kept& b) { return a.name != b.name ? a.name < b.name : a.file < b.file; });
  const std::uint64_t ceiling = drop_ceiling(known, blob_cap, file_limit);
  std::uint64_t taken = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::uint64_t at = already + i;
    if (at >= file_limit) {
      struct stat st {};
      const std::uint64_t size = ::fstatat(dfd, kept[i].file.c_str(), &st, 0) == 0 ? st.st_size : 0;
      out.push_back(too_many(kept[i].name, size, at, file_limit, note).first);
      continue;
    }
    auto [found, stopped] = file_from(dfd, kept[i].file.c_str(), false, kept[i].name, known, blob_cap,
                                      Ceiling{true, ceiling - std::min(ceiling, taken), ceiling});
    taken += found.bytes.size();
    out.push_back(std::move(found));
    if (stopped) break;
  }
  return done(std::move(out));
}

std::string zip_error(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

struct Archive {
  zip_t* z = nullptr;
  ~Archive() {
    if (z != nullptr) zip_discard(z);
  }
};

// Reads a member into `out` until it holds `most` bytes or the member ends.
bool read_member(zip_file_t* f, std::string& out, std::size_t most) {
  static thread_local char buffer[CHUNK];
  while (out.size() < most) {
    const std::size_t n = std::min(CHUNK, most - out.size());
    const zip_int64_t got = zip_fread(f, buffer, n);
    if (got < 0) return false;
    if (got == 0) break;
    grow(out, out.size() + static_cast<std::size_t>(got), most);
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool link_member(zip_t* z, zip_uint64_t i) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, i, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0xF000) == 0xA000;
}

std::vector<Found> unpack(const std::filesystem::path& path, const std::string& name, bool known,
                          std::uint64_t blob_cap, std::uint64_t file_limit, std::uint64_t already, bool note) {
  auto opened = open_regular(AT_FDCWD, path.c_str(), true);
  if (!opened) return {unreadable(name, opened.error())};
  const std::uint64_t zip_size = opened->size;
  int code = 0;
  Archive a;
  a.z = zip_fdopen(opened->fd, ZIP_RDONLY, &code);
  if (a.z == nullptr) {
    ::close(opened->fd);
    return {marked(name, name + " could not be unpacked: " + zip_error(code), zip_size)};
  }
  const zip_int64_t n = zip_get_num_entries(a.z, 0);
  std::vector<Entry> entries;
  std::uint64_t count = 0;
  const std::uint64_t keep_at_most = file_limit == std::numeric_limits<std::uint64_t>::max() ? file_limit : file_limit + 1;
  for (zip_int64_t i = 0; i < n; ++i) {
    const auto idx = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    const char* raw = zip_get_name(a.z, idx, ZIP_FL_ENC_RAW);
    if (zip_stat_index(a.z, idx, ZIP_FL_ENC_RAW, &st) != 0 || raw == nullptr) {
      return {marked(name, name + " could not be unpacked: " + zip_strerror(a.z), zip_size)};
    }
    const std::string raw_name = raw;
    if (raw_name.empty() || raw_name.back() == '/' || raw_name.back() == '\\') continue;
    const char* guessed = zip_get_name(a.z, idx, ZIP_FL_ENC_GUESS);
    const std::string full = guessed != nullptr ? util::utf8::lossy(guessed) : util::utf8::lossy(raw_name);
    const auto slash = full.rfind('/');
    std::string last = slash == std::string::npos ? full : full.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") continue;
    if (link_member(a.z, idx)) continue;
    if (count++ < keep_at_most) {
      entries.push_back({std::move(last), idx, (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0});
    }
  }
  if (count == 0) return {marked(name, name + " holds no files", zip_size)};
  const std::uint64_t total = already > std::numeric_limits<std::uint64_t>::max() - count
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : already + count;
  if (total > file_limit) return {marked(name, batch_over_count(note, count, already, file_limit), zip_size)};
  const std::uint64_t ceiling = drop_ceiling(known, blob_cap, file_limit);
  std::uint64_t taken = 0;
  std::map<std::string, std::uint64_t> seen;
  std::set<std::string> used;
  std::vector<Found> out;
  for (const Entry& e : entries) {
    auto [stem, ext] = split_name(e.name);
    std::uint64_t k = ++seen[e.name];
    std::string member;
    std::optional<std::string> refusal;
    for (;; ++k) {
      const std::string suffix = k == 1 ? std::string() : " (" + std::to_string(k) + ")";
      auto fitted = fit_name(stem, suffix, ext);
      if (!fitted) {
        refusal = fitted.error();
        member = stem + suffix + ext;
        break;
      }
      if (used.insert(*fitted).second) {
        member = *fitted;
        break;
      }
    }
    if (refusal) {
      out.push_back(marked(member, *refusal, 0));
      continue;
    }
    zip_file_t* f = zip_fopen_index(a.z, e.index, 0);
    if (f == nullptr) {
      out.push_back(marked(member, member + " could not be unpacked: " + zip_strerror(a.z), 0));
      continue;
    }
    std::string bytes;
    auto failed = [&] {
      std::string why = zip_file_strerror(f);
      zip_fclose(f);
      return marked(member, member + " could not be unpacked: " + why, e.size);
    };
    if (!read_member(f, bytes, FIRST)) {
      out.push_back(failed());
      continue;
    }
    if (known) {
      if (auto line = model::over_cap_for(bytes, e.size, blob_cap)) {
        zip_fclose(f);
        out.push_back(marked(member, *line, e.size));
        continue;
      }
    }
    const std::uint64_t allowed = ceiling - std::min(ceiling, taken);
    if (!read_member(f, bytes, clamp_size(std::min(allowed, e.size)) + 1)) {
      out.push_back(failed());
      continue;
    }
    zip_fclose(f);
    if (bytes.size() > allowed) {
      out.push_back(marked(member, over_unpack_ceiling(member, ceiling), e.size));
      break;
    }
    if (bytes.size() != e.size) {
      out.push_back(marked(member,
                           member + " claims " + model::size(e.size) + ", and the zip holds " +
                               (bytes.size() > e.size ? "more" : "less"),
                           e.size));
      continue;
    }
    taken += bytes.size();
    if (bytes.size() >= 4 && bytes.compare(0, 4, "PK\x03\x04") == 0) {
      out.push_back(marked(member, member + " is a zip in a zip, and the window unpacks one level only", e.size));
      continue;
    }
    out.push_back(Found{member, std::move(bytes), std::nullopt, e.size});
  }
  return out;
}

}  // namespace

std::pair<std::string, std::string> split_name(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

util::Result<std::string, std::string> fit_name(std::string_view stem, std::string_view suffix,
                                                std::string_view extension) {
  const std::string whole = std::string(stem) + std::string(suffix) + std::string(extension);
  bool bad = whole == "." || whole == ".." || whole.find_first_of("/\\") != std::string::npos;
  for (std::size_t i = 0; !bad && i < whole.size();) {
    auto d = util::utf8::decode(whole, i);
    bad = d.valid && refused_char(d.code);
    i += d.length;
  }
  if (bad) {
    return util::err(whole + " is no name the yard takes (a name holds no / \\ or control character, and is never . or ..)");
  }
  if (whole.size() < 256) return whole;
  const std::size_t tail = suffix.size() + extension.size();
  const std::size_t room = tail >= 255 ? 0 : 255 - tail;
  const std::string_view kept = util::utf8::cut(stem, room);
  if (kept.empty()) return util::err(whole + " is longer than the 255 bytes a name may hold, and shortens to nothing");
  return std::string(kept) + std::string(suffix) + std::string(extension);
}

std::string batch_over_count(bool note, std::uint64_t count, std::uint64_t already, std::uint64_t file_limit) {
  const std::string tail = carries(note) + " " + std::to_string(file_limit) + " at most (shuntr settings: files_max)";
  if (already == 0) return "the drop holds " + files_word(count) + ", and " + tail;
  return "the drop holds " + files_word(count) + ", and with " + std::to_string(already) + " already attached " + tail;
}

std::string over_unpack_ceiling(std::string_view name, std::uint64_t ceiling) {
  return std::string(name) + " takes the drop past " + model::size(ceiling) + ": one drop unpacks no more";
}

Found unreadable(std::string name, std::string_view error) {
  std::string reason = name + " could not be read: " + std::string(error);
  return marked(std::move(name), std::move(reason), 0);
}

std::uint64_t drop_ceiling(bool known, std::uint64_t blob_cap, std::uint64_t file_limit) {
  if (!known) return DROP_CEILING;
  std::uint64_t product = 0;
  if (__builtin_mul_overflow(blob_cap, file_limit, &product)) product = std::numeric_limits<std::uint64_t>::max();
  return std::min(product, DROP_CEILING);
}

std::pair<Found, bool> dropped_file_with_limit(const std::filesystem::path& path, const std::string& name, bool known,
                                               std::uint64_t blob_cap, std::uint64_t file_limit, std::uint64_t count,
                                               bool note, Ceiling ceiling) {
  if (count >= file_limit) {
    struct stat st {};
    const std::uint64_t size = ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return too_many(name, size, count, file_limit, note);
  }
  return file_from(AT_FDCWD, path.c_str(), true, name, known, blob_cap, ceiling);
}

std::vector<Found> dropped_as(const std::filesystem::path& path, bool known, std::uint64_t blob_cap,
                              std::uint64_t file_limit, std::uint64_t already, bool note) {
  const std::string name = name_of(path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return walk(path, name, known, blob_cap, file_limit, already, note);
  }
  if (zip_extension(name)) return unpack(path, name, known, blob_cap, file_limit, already, note);
  return {dropped_file_with_limit(path, name, known, blob_cap, file_limit, already, note, Ceiling{}).first};
}

}  // namespace draft
