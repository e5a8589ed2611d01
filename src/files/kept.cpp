#include "files/kept.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "util/utf8.h"
#include "files/temp.h"
#include "files/whole.h"

namespace files {

namespace {

std::string cannot_read(const KeptKind& kind, const std::filesystem::path& path, const std::string& why) {
  return "The " + std::string(kind.word) + " file " + path.native() + " cannot be read: " + why;
}

std::string not_there(const KeptKind& kind, const std::filesystem::path& path) {
  if (kind.marker == TOKEN.marker) {
    return "This device has no token: " + path.native() +
           " is not there. Pair it in the settings, with a code the yard's operator opens: shuntr user device "
           "pair <user> <device>";
  }
  if (kind.marker == SESSION.marker) {
    return "Not signed in: " + path.native() + " is not there. Sign in to this hosted yard again.";
  }
  return "There is no voice key: " + path.native() +
         " is not there. Type your OpenAI key in the settings' Voice section, or set CABWRIGHT_OPENAI_KEY.";
}

std::string not_regular(const KeptKind& kind, const std::filesystem::path& path) {
  return "The " + std::string(kind.word) + " file " + path.native() + " is not a regular file, and is refused.";
}

std::string holds_none(const KeptKind& kind, const std::filesystem::path& path) {
  if (kind.marker == VOICE_KEY.marker) {
    return "The voice key file " + path.native() +
           " holds no voice key: one is a line, as OpenAI gave it, with cabwright's marker under it.";
  }
  const std::string word(kind.word);
  const char* place = kind.marker == SESSION.marker ? "edge" : "yard";
  return "The " + word + " file " + path.native() + " holds no " + word + ": one is a line, as " +
         std::string(kind.giver) + " gave it, with cabwright's marker and the address of its " + place +
         " where it wrote them.";
}

bool token_like(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x21 || b > 0x7e) return false;
  }
  return true;
}

// Opens the file once and checks what was opened, so the checks and the read see one file.
util::Result<KeptToken> read_file(const KeptKind& kind, const std::filesystem::path& path, bool follow) {
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT) return util::err(not_there(kind, path));
    // Some things cannot be opened at all (a socket, or a link where none is followed):
    // say what they are rather than why the opening failed.
    struct stat st {};
    int looked = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (looked == 0 && !S_ISREG(st.st_mode)) return util::err(not_regular(kind, path));
    return util::err(cannot_read(kind, path, error_text(e)));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat st {};
  if (::fstat(fd, &st) != 0) return util::err(cannot_read(kind, path, error_text(errno)));
  if (!S_ISREG(st.st_mode)) return util::err(not_regular(kind, path));
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 0777));
    return util::err("The " + std::string(kind.word) + " file " + path.native() + " is open to others (mode " +
                     mode + "), and is refused: " + std::string(kind.risk) +
                     ". Make it yours alone: chmod 600 " + path.native());
  }

  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return util::err(cannot_read(kind, path, error_text(errno)));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // A credential file is a few lines; anything far larger is no such file.
    if (text.size() > (1u << 20)) return util::err(holds_none(kind, path));
  }
  if (!util::utf8::valid(text)) return util::err(cannot_read(kind, path, "stream did not contain valid UTF-8"));
  return kept_as(text, path, kind);
}

}  // namespace

util::Result<KeptToken> kept_as(std::string_view text, const std::filesystem::path& path, const KeptKind& kind) {
  KeptToken out;
  out.ends_with_newline = !text.empty() && text.back() == '\n';

  std::vector<std::string_view> lines;
  std::string_view rest = util::utf8::trim(text);
  while (!rest.empty()) {
    std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  if (!lines.empty()) out.credential = std::string(util::utf8::trim(lines[0]));

  std::optional<std::string_view> address_line;
  std::size_t required = lines.size();
  bool refused = false;
  if (lines.size() >= 2 && util::utf8::trim(lines[1]) == kind.marker) {
    out.marked = true;
    if (lines.size() > 2) {
      address_line = lines[2];
      required = 3;
      if (!kind.takes_address) refused = true;
    }
  } else {
    if (kind.needs_marker) refused = true;
    if (lines.size() >= 2) {
      address_line = lines[1];
      required = 2;
      if (!kind.takes_address) refused = true;
    }
  }
  if (refused || !token_like(out.credential) || lines.size() != required) return util::err(holds_none(kind, path));
  if (address_line) {
    auto address = api::Address::parse_as(*address_line, api::AddressRole::Yard);
    if (!address) return util::err(holds_none(kind, path));
    out.address = std::move(*address);
  }
  return out;
}

util::Result<KeptToken> KeptKind::read(const std::filesystem::path& path) const {
  return read_file(*this, path, true);
}

bool is_managed_token_file(const std::filesystem::path& path) {
  auto kept = read_file(TOKEN, path, false);
  return kept && kept->marked;
}

bool is_managed_session_file(const std::filesystem::path& path) {
  auto kept = read_file(SESSION, path, false);
  return kept && kept->marked;
}

TokenPlace::TokenPlace(std::filesystem::path target, std::filesystem::path temp, int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}

TokenPlace::TokenPlace(TokenPlace&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(other.fd_), in_place_(other.in_place_) {
  other.fd_ = -1;
  other.in_place_ = true;
}

TokenPlace& TokenPlace::operator=(TokenPlace&& other) noexcept {
  if (this != &other) {
    drop();
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    fd_ = other.fd_;
    in_place_ = other.in_place_;
    other.fd_ = -1;
    other.in_place_ = true;
  }
  return *this;
}

TokenPlace::~TokenPlace() { drop(); }

void TokenPlace::drop() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!in_place_ && !temp_.empty()) {
    ::unlink(temp_.c_str());
  }
  in_place_ = true;
}

util::Status<std::string> TokenPlace::keep_as(std::string_view credential, const std::optional<api::Address>& address,
                                              const KeptKind& kind) && {
  TokenPlace place = std::move(*this);
  std::string text(credential);
  text += '\n';
  text += kind.marker;
  text += '\n';
  if (address) {
    text += address->text();
    text += '\n';
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(place.fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return util::err(error_text(errno));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!flush_fd(place.fd_)) return util::err(error_text(errno));
  if (::rename(place.temp_.c_str(), place.target_.c_str()) != 0) return util::err(error_text(errno));
  place.in_place_ = true;
  flush_folder(place.target_.parent_path());
  return util::Done{};
}

util::Result<TokenPlace, std::string> token_place(const std::filesystem::path& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      return util::err(std::string("token path is not a regular file"));
    }
  } else if (errno != ENOENT) {
    return util::err(error_text(errno));
  }

  const std::filesystem::path folder = target.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return util::err(ec.message());
  }

  return make_temp(target, TempForm::Token, 0600).transform(
      [&](Temp temp) { return TokenPlace(target, std::move(temp.path), temp.fd); });
}

util::Status<std::string> keep_voice_key(const std::filesystem::path& path, std::string_view typed) {
  const std::string_view key = util::utf8::trim(typed);
  if (!token_like(key)) return util::err("That is no voice key: one is a line, as OpenAI gave it.");
  return token_place(path)
      .and_then([key](TokenPlace place) { return std::move(place).keep_as(key, std::nullopt, VOICE_KEY); })
      .transform_error(
          [&](const std::string& e) { return "The voice key file " + path.native() + " cannot be written: " + e; });
}

}  // namespace files
