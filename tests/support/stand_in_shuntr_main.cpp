// stand-in-shuntr: answers the subcommands cabwright runs as the real program's answers are
// shaped, from a script in its yard home, and logs every call there.
//
// The yard home is "--home DIR", else SHUNTR_HOME, else ~/.shuntr. The script is
// "stand-in.json" in it, or the file STAND_IN_SCRIPT names (so that a home can start out
// empty): an object from the subcommand's words ("doctor", "bdp status",
// "harness login", "--version") to one answer or a list of answers taken in turn (the last
// one repeats). An answer is an object:
//   "json": a value written compactly with a line feed; "out": raw text written as it is;
//   "pad": so many spaces written after it; "status": the exit status (0);
//   "signal": a signal the program ends by after writing; "hang": never end;
//   "grandchild": leave a process behind that holds standard output ("grandchild.pid");
//   "lines": for "harness login", lines written in order, where {"read": true} reads one
//   answer line into "answers.log"; "exit": end with that status after the lines;
//   "ignore_eof": keep running after the input ends.
// Words without a scripted answer get the default answers below. Each call appends one JSON
// line to "calls.jsonl": its words, argv, PATH and the facts of its environment.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace {

struct Call {
  std::vector<std::string> words;
  std::vector<std::string> extra;
  std::string home;
  std::string actor;
  bool json = false;
  // The leading words that are no options: "bdp status", "depot init".
  std::string key() const {
    std::string k;
    for (const auto& w : words) {
      if (w.rfind("-", 0) == 0) break;
      if (!k.empty()) k += ' ';
      k += w;
    }
    if (k.empty() && !words.empty() && words[0] == "--version") return "--version";
    return k;
  }
  std::string flag(std::string_view name) const {
    for (const auto& w : words) {
      if (w.size() > name.size() && w.compare(0, name.size(), name) == 0 && w[name.size()] == '=') {
        return w.substr(name.size() + 1);
      }
    }
    return {};
  }
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void append(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

void write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(1, bytes.data(), bytes.size());
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void say(const json::Value& v) { write_out(json::write(v) + "\n"); }

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string here_dir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<std::size_t>(n));
  return p.substr(0, p.rfind('/'));
}

json::Value open_fds() {
  json::Value fds = json::Value::array();
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return fds;
  int own = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    int fd = std::atoi(e->d_name);
    if (fd > 2 && fd != own) fds.push(fd);
  }
  ::closedir(d);
  return fds;
}

void log_call(const Call& c, int argc, char** argv) {
  json::Value entry = json::Value::object();
  entry.set("key", c.key());
  json::Value args = json::Value::array();
  for (int i = 0; i < argc; ++i) args.push(argv[i]);
  entry.set("argv", std::move(args));
  const char* path = std::getenv("PATH");
  entry.set("path", path ? json::Value(path) : json::Value());
  entry.set("voice_key", std::getenv("CABWRIGHT_OPENAI_KEY") != nullptr);
  const char* locks = std::getenv("GIT_OPTIONAL_LOCKS");
  entry.set("git_optional_locks", locks ? json::Value(locks) : json::Value());
  entry.set("own_group", ::getpgrp() == ::getpid());
  sigset_t mask;
  sigemptyset(&mask);
  ::sigprocmask(SIG_BLOCK, nullptr, &mask);
  bool empty = true;
  for (int s = 1; s < NSIG; ++s) {
    if (sigismember(&mask, s) == 1) empty = false;
  }
  entry.set("mask_empty", empty);
  struct sigaction pipe_action {};
  ::sigaction(SIGPIPE, nullptr, &pipe_action);
  entry.set("sigpipe_default", pipe_action.sa_handler == SIG_DFL);
  entry.set("fds", open_fds());
  entry.set("pid", static_cast<long long>(::getpid()));
  append(c.home + "/calls.jsonl", json::write(entry) + "\n");
}

// How many earlier calls had the same words.
std::size_t earlier(const Call& c) {
  std::string log = slurp(c.home + "/calls.jsonl");
  std::size_t n = 0;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    auto v = json::parse(std::string_view(log).substr(start, end - start));
    if (v.ok()) {
      const json::Value* k = v->find("key");
      if (k && k->is_string() && k->as_string() == c.key()) ++n;
    }
    start = end + 1;
  }
  return n > 0 ? n - 1 : 0;  // this call is logged already
}

std::optional<json::Value> scripted(const Call& c) {
  const char* named = std::getenv("STAND_IN_SCRIPT");
  auto script = json::parse(slurp(named && *named ? std::string(named) : c.home + "/stand-in.json"));
  if (!script.ok()) return std::nullopt;
  const json::Value* entry = script->find(c.key());
  if (entry == nullptr) return std::nullopt;
  if (!entry->is_array()) return *entry;
  const auto& list = entry->as_array();
  if (list.empty()) return std::nullopt;
  std::size_t i = earlier(c);
  return list[i < list.size() ? i : list.size() - 1];
}

std::string read_line() {
  std::string line;
  char ch;
  for (;;) {
    ssize_t n = ::read(0, &ch, 1);
    if (n <= 0) return line.empty() ? std::string("\x04") : line;
    if (ch == '\n') return line;
    line.push_back(ch);
  }
}

int login(const Call& c, const json::Value& answer) {
  const json::Value* lines = answer.find("lines");
  if (lines && lines->is_array()) {
    for (const auto& l : lines->as_array()) {
      if (l.is_string()) {
        write_out(l.as_string() + "\n");
      } else if (l.find("read")) {
        std::string got = read_line();
        append(c.home + "/answers.log", got + "\n");
      }
    }
  }
  if (const json::Value* e = answer.find("exit"); e && e->is_number()) {
    ::close(0);  // its input is closed before its output ends
    return static_cast<int>(e->as_double());
  }
  if (answer.find("ignore_eof")) {
    ::signal(SIGTERM, SIG_IGN);
    for (;;) ::pause();
  }
  while (read_line() != "\x04") {
  }
  return 0;
}

int act(const Call& c, const json::Value& answer) {
  if (c.key() == "harness login") return login(c, answer);
  if (const json::Value* v = answer.find("json")) say(*v);
  if (const json::Value* v = answer.find("out"); v && v->is_string()) write_out(v->as_string());
  if (const json::Value* v = answer.find("pad"); v && v->is_number()) {
    std::string spaces(1 << 16, ' ');
    for (auto left = static_cast<std::size_t>(v->as_double()); left > 0;) {
      std::size_t n = left < spaces.size() ? left : spaces.size();
      write_out(std::string_view(spaces).substr(0, n));
      left -= n;
    }
  }
  if (answer.find("grandchild")) {
    pid_t p = ::fork();
    if (p == 0) {
      append(c.home + "/grandchild.pid", std::to_string(::getpid()) + "\n");
      ::sleep(60);
      ::_exit(0);
    }
  }
  if (answer.find("hang")) {
    for (;;) ::pause();
  }
  if (const json::Value* v = answer.find("signal"); v && v->is_number()) {
    ::signal(static_cast<int>(v->as_double()), SIG_DFL);
    ::raise(static_cast<int>(v->as_double()));
  }
  const json::Value* s = answer.find("status");
  return s && s->is_number() ? static_cast<int>(s->as_double()) : 0;
}

json::Value j(std::string_view text) { return *json::parse(text); }

// Starts the fake yard on the home's socket, detached from this run.
bool start_yard(const Call& c, const json::Value& made) {
  std::string yard = here_dir() + "/fake-yard";
  auto text = [&](const char* k) {
    const json::Value* v = made.find(k);
    return v && v->is_string() ? v->as_string() : std::string();
  };
  pid_t p = ::fork();
  if (p < 0) return false;
  if (p == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    int null = ::open("/dev/null", O_RDWR);
    int log = ::open((c.home + "/yard.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(null, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    append(c.home + "/yard.pid", std::to_string(::getpid()) + "\n");
    std::string op = text("operator");
    std::string ym = text("yardmaster");
    std::vector<std::string> words{yard, "--sample", c.home};
    if (!op.empty()) words.insert(words.end(), {"--operator", op});
    if (!ym.empty()) words.insert(words.end(), {"--yardmaster", ym});
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(yard.c_str(), argv.data());
    ::_exit(127);
  }
  int st = 0;
  ::waitpid(p, &st, 0);
  // As the real program does, `up` answers once the yard listens.
  for (int i = 0; i < 500 && !exists(c.home + "/yard.sock"); ++i) ::usleep(10000);
  return exists(c.home + "/yard.sock");
}

int defaults(const Call& c) {
  const std::string made_file = c.home + "/yard.json";
  const bool made = exists(made_file);
  const std::string k = c.key();
  if (k == "--version") {
    write_out("shuntr 0.0.0 (stand-in)\n");
    return 0;
  }
  if (k == "doctor") {
    json::Value v = j(R"({"machine":[{"program":"git","found":true,"path":"/usr/bin/git"},)"
                      R"({"program":"drovr","found":true},)"
                      R"({"program":"a harness","any_of":[{"program":"loom","harness":"loom","found":true}]}]})");
    v.set("yard", made);
    say(v);
    return 0;
  }
  if (k == "status") {
    if (!made) {
      say(j(R"({"error":"there is no yard here"})"));
      return 2;
    }
    bool up = exists(c.home + "/yard.pid");
    json::Value v = json::Value::object();
    v.set("server", json::Value::object({{"running", up}}));
    v.set("daemon", json::Value::object({{"running", up}}));
    say(v);
    return 0;
  }
  if (k == "init") {
    json::Value form = json::Value::object();
    for (const char* f : {"operator", "harness", "yardmaster", "style", "model", "about"}) {
      form.set(f, c.flag(std::string("--") + f));
    }
    std::ofstream(made_file) << json::write(form);
    say(j(R"({"made":true})"));
    return 0;
  }
  if (k == "up") {
    if (!made) {
      say(j(R"({"error":"there is no yard here; run shuntr init first"})"));
      return 1;
    }
    if (!exists(c.home + "/yard.pid") && !start_yard(c, *json::parse(slurp(made_file)))) {
      say(j(R"({"up":false,"parts":[{"part":"server","running":false,"error":"the yard did not start"}]})"));
      return 1;
    }
    say(j(R"({"up":true,"parts":[{"part":"server","running":true}]})"));
    return 0;
  }
  if (k == "down") {
    std::string pid = slurp(c.home + "/yard.pid");
    if (!pid.empty()) {
      int yard = std::atoi(pid.c_str());
      ::kill(yard, SIGTERM);
      for (int i = 0; i < 500 && ::kill(yard, 0) == 0; ++i) ::usleep(10000);
    }
    ::unlink((c.home + "/yard.pid").c_str());
    ::unlink((c.home + "/yard.sock").c_str());
    say(j(R"({"down":true,"parts":[{"part":"server","running":false}]})"));
    return 0;
  }
  if (k == "bdp status") {
    say(j(R"({"running":false,"service":{"supported":true}})"));
    return 0;
  }
  if (k == "daemon uninstall") {
    say(j(R"({"removed":true,"unloaded":true})"));
    return 0;
  }
  if (k == "settings get") {
    auto kept = json::parse(slurp(c.home + "/settings.json"));
    say(kept.ok() ? *kept : json::Value::array());
    return 0;
  }
  if (k == "settings set" && c.extra.size() == 2) {
    auto kept = json::parse(slurp(c.home + "/settings.json"));
    json::Value list = kept.ok() && kept->is_array() ? *kept : json::Value::array();
    list.push(json::Value::object({{"key", c.extra[0]}, {"value", c.extra[1]}}));
    std::ofstream(c.home + "/settings.json") << json::write(list);
    say(j(R"({"ok":true})"));
    return 0;
  }
  if (k == "bead create") {
    say(j(R"({"id":"b-1"})"));
    return 0;
  }
  if (k == "harness login") {
    return login(c, j(R"({"lines":["{\"need\":\"confirm\",\"text\":\"Log in?\"}",{"read":true},)"
                      R"("{\"done\":true,\"try\":{\"output\":\"ok\",\"proved\":true}}"]})"));
  }
  for (const char* plain : {"daemon install", "web install", "bdp install", "bead advance", "depot add",
                            "depot init", "subscribe"}) {
    if (k == plain) {
      say(j(R"({"ok":true})"));
      return 0;
    }
  }
  say(j(R"({"error":"the stand-in does not know this command"})"));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Call c;
  bool extra = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (extra) {
      c.extra.push_back(a);
    } else if (a == "--") {
      extra = true;
    } else if (a == "--json") {
      c.json = true;
    } else if (a == "--home" && i + 1 < argc) {
      c.home = argv[++i];
    } else if (a.rfind("--actor=", 0) == 0) {
      c.actor = a.substr(8);
    } else {
      c.words.push_back(a);
    }
  }
  if (c.home.empty()) {
    const char* sh = std::getenv("SHUNTR_HOME");
    const char* home = std::getenv("HOME");
    c.home = sh && *sh ? sh : std::string(home ? home : "") + "/.shuntr";
  }
  ::mkdir(c.home.c_str(), 0700);
  log_call(c, argc, argv);
  if (auto answer = scripted(c)) return act(c, *answer);
  return defaults(c);
}
