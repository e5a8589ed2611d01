#include "log/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void two_digits(std::string& out, unsigned v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

std::string log::visible(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
      escape(c);
    } else if (c == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // The C1 controls (U+0080 to U+009F) steer terminals as well.
      escape(c);
      escape(static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string log::stamp(const Time& time) {
  using namespace std::chrono;
  auto local = time_point_cast<milliseconds>(time.at) + time.offset;
  // Round towards the past so a moment just before a second never shows the next one.
  auto day = floor<days>(local);
  year_month_day ymd{day};
  hh_mm_ss<milliseconds> hms{local - day};
  std::string out;
  out.reserve(29);
  int y = static_cast<int>(ymd.year());
  if (y < 0) {
    out.push_back('-');
    y = -y;
  }
  auto yy = std::to_string(y);
  if (yy.size() < 4) out.append(4 - yy.size(), '0');
  out += yy;
  out.push_back('-');
  two_digits(out, static_cast<unsigned>(ymd.month()));
  out.push_back('-');
  two_digits(out, static_cast<unsigned>(ymd.day()));
  out.push_back('T');
  two_digits(out, static_cast<unsigned>(hms.hours().count()));
  out.push_back(':');
  two_digits(out, static_cast<unsigned>(hms.minutes().count()));
  out.push_back(':');
  two_digits(out, static_cast<unsigned>(hms.seconds().count()));
  out.push_back('.');
  auto ms = static_cast<unsigned>(hms.subseconds().count());
  out.push_back(static_cast<char>('0' + ms / 100));
  two_digits(out, ms % 100);
  auto off = time.offset.count();
  out.push_back(off < 0 ? '-' : '+');
  if (off < 0) off = -off;
  two_digits(out, static_cast<unsigned>(off / 60));
  out.push_back(':');
  two_digits(out, static_cast<unsigned>(off % 60));
  return out;
}

std::string log::line(const Time& time, std::string_view message) {
  std::string out = stamp(time);
  out.push_back(' ');
  out += visible(message);
  out.push_back('\n');
  return out;
}

log::Time log::now() {
  auto at = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(at);
  std::tm tm{};
  std::chrono::minutes offset{0};
  if (::localtime_r(&secs, &tm) != nullptr) offset = std::chrono::minutes(tm.tm_gmtoff / 60);
  return Time{at, offset};
}

std::optional<std::filesystem::path> log::file_from(const char* xdg_state_home, const char* home) {
  if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
    return std::filesystem::path(xdg_state_home) / "cabwright" / "cabwright.log";
  }
  if (home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local/state" / "cabwright" / "cabwright.log";
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> log::file() {
  return file_from(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

util::Status<std::error_code> log::keep(const std::filesystem::path& path, const Time& time,
                                        std::string_view message) {
  const std::string text = line(time, message);
  std::lock_guard hold(ONE_AT_A_TIME);

  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return util::err(ec);
  }

  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uintmax_t>(st.st_size) + text.size() > ROTATE_AT) {
    // A failed rename leaves the line to the current file; a later line tries again.
    std::string aside = path.native() + ".1";
    (void)std::rename(path.c_str(), aside.c_str());
  }

  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return util::err(std::error_code(errno, std::generic_category()));
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      std::error_code failed(errno, std::generic_category());
      ::close(fd);
      return util::err(failed);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0 && errno != EINTR) {
    return util::err(std::error_code(errno, std::generic_category()));
  }
  return util::Done{};
}

void log::say_to(std::string_view message, const std::optional<std::filesystem::path>& path,
                 const Time& now, int error_fd) {
  write_all(error_fd, "cabwright: " + visible(message) + "\n");
  if (!path) return;
  auto kept = keep(*path, now, message);
  if (!kept) {
    write_all(error_fd, "cabwright: no line in the log " + visible(path->native()) + ": " +
                            visible(kept.error().message()) + "\n");
  }
}

void log::say(std::string_view message) {
  auto path = file();
  say_to(message, path, now(), STDERR_FILENO);
}
