#include "fetch/install.h"

#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "fetch/child.h"
#include "fetch/keep.h"
#include "fetch/member.h"
#include "fetch/text.h"
#include "json/json.h"
#include "util/utf8.h"

namespace fetch {

namespace fs = std::filesystem;

std::string Refusal::to_string() const {
  struct Say {
    std::string operator()(const NoHome&) const { return "There is no home directory to install shuntr under."; }
    std::string operator()(const NoAnswer& r) const {
      return r.site + " does not answer, so shuntr's installer was not fetched (" + r.io.text +
             "). This needs the network once.";
    }
    std::string operator()(const Status& r) const {
      return r.site + " did not serve " + r.path + " directly (status " + std::to_string(r.status) +
             "), so shuntr was not installed.";
    }
    std::string operator()(const Unreadable& r) const {
      return "cabwright cannot read " + r.what + ": " + r.why + ". shuntr was not installed.";
    }
  };
  return std::visit(Say{}, value);
}

Refusal unreadable(std::string what, std::string why) { return Refusal{Refusal::Unreadable{std::move(what), std::move(why)}}; }

std::string sha256(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

bool same_digest(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view host_of(std::string_view address) {
  if (auto at = address.find("://"); at != std::string_view::npos) address.remove_prefix(at + 3);
  address = address.substr(0, address.find_first_of("/?#"));
  // A password in the user part is never shown.
  if (auto user = address.rfind('@'); user != std::string_view::npos) address.remove_prefix(user + 1);
  return address;
}

namespace {

std::string cannot_write(const fs::path& p, const std::string& why) {
  return p.string() + " cannot be written (" + why + ").";
}

// Splits a pipe's pieces into lines for the progress channel.
struct Lines {
  const std::optional<Progress>* progress;
  std::chrono::steady_clock::time_point deadline;
  std::string line;

  void piece(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\n' || c == '\r') {
        flush();
      } else if (line.size() < 4096) {
        line.push_back(c);
      }
    }
  }
  void flush() {
    if (!line.empty() && *progress) send_progress(**progress, line, deadline);
    line.clear();
  }
};

// What the installer said: its last four lines that are not blank, joined with " / ".
std::string said(const std::string& out, const std::string& err) {
  std::string both = out;
  if (!both.empty() && both.back() != '\n' && !err.empty()) both.push_back('\n');
  both += err;
  std::string text;
  for (std::string_view line : last_lines(both, 4)) {
    if (!text.empty()) text += " / ";
    text += line;
  }
  return text;
}

// Runs the written installer (steps 5 to 9 of running one aside).
util::Result<std::string> run_installer(const fs::path& file, const std::string& shown,
                                        const std::vector<std::string>& args, const std::string& path,
                                        const std::optional<Progress>& progress, const InstallTiming& timing) {
  Command c{file, args};
  c.path = path;
  c.out = Command::Io::Pipe;
  c.err = Command::Io::Pipe;
  const auto from = std::chrono::steady_clock::now();
  auto child = started(c);
  if (!child.ok()) return util::err("The installer of " + shown + " could not be started (" + child.error() + ").");
  const auto deadline = from + timing.limit;
  Lines out_lines{&progress, deadline, {}};
  Lines err_lines{&progress, deadline, {}};
  Drain out{child->take_out(), Sink{1 << 20}, [&](std::string_view p) { out_lines.piece(p); }};
  Drain err{child->take_err(), Sink{1 << 20}, [&](std::string_view p) { err_lines.piece(p); }};
  Watched w = watch(*child, {&out, &err}, timing.limit, timing.poll, from);
  if (w.kind == Watched::Case::Lost) {
    stop_group(*child);
    return util::err("The installer of " + shown + " was lost (" + w.error + ").");
  }
  if (w.kind == Watched::Case::Late) {
    stop_group(*child);
    return util::err("The installer of " + shown + " did not end in " +
                     std::to_string(std::chrono::ceil<std::chrono::minutes>(timing.limit).count()) +
                     " minutes, and was stopped.");
  }
  out_lines.flush();
  err_lines.flush();
  std::string what = said(util::utf8::lossy(out.sink.bytes), util::utf8::lossy(err.sink.bytes));
  if (!w.clean()) {
    return util::err("The installer of " + shown + " failed (" + exit_words(w.wait_status) + "). It said: " + what);
  }
  return what;
}

}  // namespace

util::Result<std::string> run_aside(const fs::path& folder, std::string_view name, std::string_view bytes,
                                    const std::vector<std::string>& args, const std::string& path,
                                    const std::optional<Progress>& progress, const InstallTiming& timing) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return util::err(cannot_write(folder, ec.message()));
  const fs::path aside = folder / (".install." + std::to_string(::getpid()) + "." + std::to_string(NEXT_PART.fetch_add(1)));
  if (::mkdir(aside.c_str(), 0700) != 0) return util::err(cannot_write(aside, error_text(errno)));
  auto result = keep(aside, name, bytes)
                    .transform_error([&](const api::IoError& e) { return cannot_write(aside, e.text); })
                    .and_then([&](const fs::path& written) {
                      const std::string shown = util::utf8::lossy(written.filename().string());
                      return run_installer(written, shown, args, path, progress, timing);
                    });
  fs::remove_all(aside, ec);
  return result;
}

namespace {

// The real path of a folder, or the sentence that it cannot be written.
util::Result<fs::path> real(const fs::path& p) {
  char* r = ::realpath(p.c_str(), nullptr);
  if (r == nullptr) return util::err(cannot_write(p, error_text(errno)));
  fs::path out(r);
  ::free(r);
  return out;
}

// The deepest folder on the way up from `folder` that exists.
util::Result<fs::path> deepest(fs::path folder) {
  for (;;) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) return folder;
    if (errno != ENOENT) return util::err(cannot_write(folder, error_text(errno)));
    if (!folder.has_relative_path()) return folder;
    folder = folder.parent_path();
  }
}

bool has_dot_dot(const fs::path& p) {
  return std::any_of(p.begin(), p.end(), [](const fs::path& c) { return c == ".."; });
}

std::string not_fetched_why(const api::Error& e) {
  if (const auto* down = e.get<api::Error::Down>()) return "it does not answer (" + down->io.text + ")";
  if (const auto* bad = e.get<api::Error::Unreadable>()) return bad->text;
  return e.to_string();
}

}  // namespace

util::Status<std::string> program_with_progress(const Wanted& wanted, const fs::path& home, const fs::path& folder,
                                                const std::string& path, const std::optional<Progress>& progress,
                                                const InstallTiming& timing) {
  const fs::path& target = wanted.path;
  const std::string file_name = target.filename().string();
  if (file_name.empty() || !util::utf8::valid(file_name) || !target.has_parent_path() || !target.is_absolute() ||
      target.relative_path().empty()) {
    return util::err(target.string() + " is no place for a program.");
  }
  const std::string& name = file_name;
  const fs::path parent = target.parent_path();
  auto not_home = [&] {
    return util::err(target.string() + " is not under your home (" + home.string() + "), so nothing was put there.");
  };
  if (!within(parent, home) || has_dot_dot(parent)) return not_home();
  auto home_real = real(home);
  if (!home_real.ok()) return util::err(std::move(home_real).error());
  auto existing = deepest(parent).and_then([](fs::path p) { return real(p); });
  if (!existing.ok()) return util::err(std::move(existing).error());
  if (!within(*existing, *home_real)) return not_home();
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return util::err(cannot_write(parent, ec.message()));
  auto parent_real = real(parent);
  if (!parent_real.ok()) return util::err(std::move(parent_real).error());
  if (!within(*parent_real, *home_real)) return not_home();

  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return util::err("The place for " + name + ", " + target.string() + ", is a folder. Move it out of the way before installing " +
                       name + ".");
    }
    if (S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0) return util::Done{};
  } else if (errno != ENOENT) {
    return util::err(cannot_write(target, error_text(errno)));
  }

  if (wanted.url.rfind("https://", 0) != 0) {
    return util::err(name + " is not fetched: " + json::quote(wanted.url) + " is no https address.");
  }
  auto download = api::download(wanted.url, wanted.size, timing.plain);
  const std::string host(host_of(wanted.url));
  if (!download.ok()) {
    return util::err(name + " was not fetched from " + host + ": " + not_fetched_why(download.error()) +
                     ". This needs the network.");
  }
  if (download->size() != wanted.size || !same_digest(sha256(*download), wanted.sha256)) {
    return util::err("What " + host + " gave for " + name +
                     " is not the file shuntr's makers verified: its size or checksum differs. Nothing of it is kept or run.");
  }
  std::string program = std::move(download).value();
  if (wanted.member) {
    auto taken = member(program, *wanted.member);
    if (!taken.ok()) return util::err("The archive of " + name + " is not as expected: " + taken.error() + ". Nothing of it is kept.");
    program = std::move(taken).value();
  }
  if (wanted.run.empty()) {
    auto kept = keep(*parent_real, name, program);
    if (!kept.ok()) return util::err(cannot_write(target, kept.error().text));
    return util::Done{};
  }
  auto ran = run_aside(folder, name, program, wanted.run, path, progress, timing);
  if (!ran.ok()) return util::err(std::move(ran).error());
  if (::lstat(target.c_str(), &st) != 0) {
    return util::err("The installer of " + name + " ended, and " + target.string() + " is not there. It said: " + *ran);
  }
  return util::Done{};
}

}  // namespace fetch
