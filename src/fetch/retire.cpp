// Settling on the shuntr the first run uses, retiring the copy cabwright kept: the copy is
// moved to ~/.local/bin and the login services shuntr installed are installed again, so
// they run the moved program.
#include <cerrno>
#include <system_error>

#include "fetch/child.h"
#include "fetch/keep.h"
#include "fetch/machine.h"
#include "fetch/text.h"
#include "log/log.h"
#include "setup/shuntr.h"

namespace fetch {

namespace fs = std::filesystem;

namespace {

// Removes the file; one that is not there is no error.
util::Status<std::string> remove_file(const fs::path& p) {
  if (::unlink(p.c_str()) == 0 || errno == ENOENT) return util::Done{};
  return util::err(p.string() + " could not be removed (" + error_text(errno) + ").");
}

util::Status<std::string> install_service(const setup::Shuntr& s, std::vector<std::string> words, std::string word,
                                          int& installed) {
  return s.run(words).and_then([&](setup::Ran r) { return std::move(r).done(word); }).transform([&](json::Value) {
    ++installed;
    return util::Done{};
  });
}

// Installs again, for each yard home, the services shuntr had installed there.
util::Status<std::string> reinstall(const Machine& m, const fs::path& program, int& installed) {
  for (const fs::path& home : m.homes) {
    setup::Shuntr s;
    s.program = program;
    s.path = m.path;
    s.home = home;
    s.timing.limit = m.timing.run_limit;
    s.timing.poll = m.timing.run_poll;
    (void)s.needs();  // only for the PATH it may widen
    auto status = s.status();
    if (!status.ok()) {
      if (status.error().no_yard()) continue;
      return util::err(status.error().sentence());
    }
    if (status->daemon.service.installed) {
      if (auto r = install_service(s, {"daemon", "install"}, "daemon install", installed); !r.ok()) return r;
    }
    if (status->web.service.installed) {
      if (auto r = install_service(s, {"web", "install"}, "web install", installed); !r.ok()) return r;
    }
    auto bdp = s.bdp_status();
    if (!bdp.ok()) return util::err(std::move(bdp).error());
    if (bdp->service.installed) {
      if (auto r = install_service(s, {"bdp", "install"}, "bdp install", installed); !r.ok()) return r;
    }
  }
  return util::Done{};
}

}  // namespace

util::Result<InUse> Machine::shuntr() const {
  if (auto f = found()) return InUse{*f, std::nullopt};
  const std::optional<fs::path> k = kept();
  if (!k) return util::err("There is no shuntr on this machine.");

  int installed = 0;
  const std::optional<fs::path> l = local();
  auto moved = [&]() -> util::Status<std::string> {
    if (!l) return util::err("There is no home directory to install shuntr under.");
    const fs::path folder = l->parent_path();
    auto copied = read_small(*k, std::size_t(1) << 31).and_then([&](const std::string& bytes) {
      return keep(folder, "shuntr", bytes);
    });
    if (!copied.ok()) return util::err("it could not be copied to " + folder.string() + " (" + copied.error().text + ").");
    if (auto r = reinstall(*this, *l, installed); !r.ok()) return r;
    if (auto r = remove_file(k->parent_path() / "shuntr.version"); !r.ok()) return r;
    return remove_file(*k);
  }();
  if (moved.ok()) return InUse{*l, std::nullopt};
  // A service installed again runs the moved program, which then stays.
  if (installed == 0 && l) ::unlink(l->c_str());
  std::string note = "The shuntr cabwright kept is still used, from " + k->string() + ": " + moved.error();
  log::say(note);
  return InUse{*k, note};
}

}  // namespace fetch
