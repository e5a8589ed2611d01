// The stand-in shuntr in a scratch folder: its program (copied as "shuntr" where the name
// matters), its yard home, its script and its log of calls.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "json/json.h"
#include "setup/shuntr.h"
#include "support/scratch.h"

namespace cabtest {

inline const std::filesystem::path STAND_IN_PROGRAM = STAND_IN;

class StandIn {
 public:
  StandIn() {
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(bin());
    std::filesystem::copy_file(STAND_IN_PROGRAM, program());
    // `up` starts the fake yard found beside the program.
    std::filesystem::create_symlink(STAND_IN_PROGRAM.parent_path() / "fake-yard", bin() / "fake-yard");
  }
  const std::filesystem::path& root() const { return scratch_.path(); }
  std::filesystem::path home() const { return scratch_ / "home"; }
  std::filesystem::path bin() const { return scratch_ / "bin"; }
  // A copy named "shuntr".
  std::filesystem::path program() const { return bin() / "shuntr"; }

  // The script, as JSON text: words to one answer or a list of answers.
  void script(const std::string& json_text) const { support::write_file(home() / "stand-in.json", json_text); }

  // Every call so far, oldest first.
  std::vector<json::Value> calls() const {
    std::vector<json::Value> out;
    std::string log = support::read_file(home() / "calls.jsonl");
    std::size_t start = 0;
    while (start < log.size()) {
      std::size_t end = log.find('\n', start);
      auto v = json::parse(std::string_view(log).substr(start, end - start));
      if (v.ok()) out.push_back(*v);
      start = end == std::string::npos ? log.size() : end + 1;
    }
    return out;
  }
  // The argument vectors of the calls, without the program.
  std::vector<std::vector<std::string>> argvs() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : calls()) {
      std::vector<std::string> words;
      const auto& a = c.find("argv")->as_array();
      for (std::size_t i = 1; i < a.size(); ++i) words.push_back(a[i].as_string());
      out.push_back(words);
    }
    return out;
  }

  // A driver of the stand-in with its home, limits cut to test size.
  setup::Shuntr shuntr() const {
    setup::Shuntr s;
    s.program = program();
    s.path = "/usr/bin:/bin";
    s.home = home();
    s.timing.limit = std::chrono::milliseconds(5000);
    return s;
  }

  // Kills what the stand-in left behind (grandchildren, a started yard).
  ~StandIn() {
    for (const char* f : {"grandchild.pid", "yard.pid"}) {
      std::string pids = support::read_file(home() / f);
      std::size_t start = 0;
      while (start < pids.size()) {
        std::size_t end = pids.find('\n', start);
        int pid = std::atoi(pids.substr(start, end - start).c_str());
        if (pid > 1) ::kill(pid, SIGKILL);
        start = end == std::string::npos ? pids.size() : end + 1;
      }
    }
  }

 private:
  support::Scratch scratch_;
};

// Whether the process is gone (or a zombie) within the bound.
inline bool ends_within(int pid, int ms) {
  long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd < 0) return true;  // gone already
  pollfd p{static_cast<int>(fd), POLLIN, 0};
  bool ended = ::poll(&p, 1, ms) == 1;
  ::close(static_cast<int>(fd));
  return ended;
}

inline std::vector<int> pids_in(const std::filesystem::path& file) {
  std::vector<int> out;
  std::string pids = support::read_file(file);
  std::size_t start = 0;
  while (start < pids.size()) {
    std::size_t end = pids.find('\n', start);
    out.push_back(std::atoi(pids.substr(start, end - start).c_str()));
    start = end == std::string::npos ? pids.size() : end + 1;
  }
  return out;
}

}  // namespace cabtest
