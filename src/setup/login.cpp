#include "setup/login.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include "fetch/text.h"
#include "util/utf8.h"

namespace setup {

namespace {

std::string text_of(const json::Value& line, std::string_view key) {
  const json::Value* v = line.find(key);
  return v && v->is_string() ? v->as_string() : std::string();
}

}  // namespace

std::optional<Need> Need::read(std::string_view line) {
  auto parsed = json::parse(line);
  if (!parsed.ok() || !parsed->is_object()) return std::nullopt;
  const json::Value& v = *parsed;
  if (v.find("error")) return Need{Error{said_or_why(text_of(v, "error"), "harness login")}};
  if (v.find("done")) {
    Done done;
    if (const json::Value* t = v.find("try")) {
      done.output = text_of(*t, "output");
      const json::Value* proved = t->find("proved");
      done.proved = proved && proved->is_bool() && proved->as_bool();
    }
    return Need{std::move(done)};
  }
  const json::Value* need = v.find("need");
  if (need == nullptr || !need->is_string()) return std::nullopt;
  const std::string& kind = need->as_string();
  if (kind == "input") return Need{Input{text_of(v, "text")}};
  if (kind == "confirm") return Need{Confirm{text_of(v, "text")}};
  if (kind == "choose") {
    Choose c{text_of(v, "text"), {}};
    if (const json::Value* options = v.find("options"); options && options->is_array()) {
      for (const json::Value& o : options->as_array()) {
        if (o.is_string()) c.options.push_back(o.as_string());
      }
    }
    return Need{std::move(c)};
  }
  if (kind == "open_url") {
    std::string url = text_of(v, "url");
    if (is_page(url)) return Need{OpenUrl{std::move(url)}};
  }
  return std::nullopt;
}

namespace {

// Reads the login's lines into needs until one ends it, the output ends or fails, or nobody
// listens any more.
void read_needs(int fd, util::Sender<Need> needs) {
  std::string line;
  bool skipping = false;  // inside a line past the limit
  bool ended = false;
  auto one = [&](std::string_view text) -> bool {  // false: stop reading
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (!util::utf8::valid(text)) return false;
    auto need = Need::read(text);
    if (!need) return true;
    const bool ends = need->ends();
    if (!needs.send(std::move(*need))) return false;
    ended = ends;
    return !ends;
  };
  char buf[8192];
  bool reading = true;
  while (reading) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::string_view piece(buf, static_cast<std::size_t>(n));
    while (reading && !piece.empty()) {
      std::size_t lf = piece.find('\n');
      std::string_view part = piece.substr(0, lf);
      if (!skipping) {
        line.append(part);
        if (line.size() > LOGIN_LINE_MAX) {
          line.clear();
          skipping = true;
        }
      }
      if (lf == std::string_view::npos) break;
      if (!skipping) reading = one(line);
      line.clear();
      skipping = false;
      piece.remove_prefix(lf + 1);
    }
  }
  if (reading && !skipping && !line.empty()) reading = one(line);
  if (!ended) needs.send(Need{Need::Error{"The login ended without saying how."}});
  ::close(fd);
}

}  // namespace

util::Result<Login> Login::start(const Shuntr& shuntr, const std::string& harness, const LoginTiming& timing) {
  fetch::Command c = shuntr.command({"harness", "login"}, {harness});
  c.in = fetch::Command::Io::Pipe;
  c.out = fetch::Command::Io::Pipe;
  auto child = fetch::started(c, timing.busy);
  if (!child.ok()) return util::err("shuntr could not be started (" + child.error() + ").");
  auto [tx, rx] = util::channel<Need>();
  std::thread(read_needs, child->take_out(), std::move(tx)).detach();
  return Login(std::move(child).value(), std::move(rx), timing);
}

Login& Login::operator=(Login&& o) noexcept {
  if (this != &o) {
    stop();
    needs = std::move(o.needs);
    child_ = std::move(o.child_);
    timing_ = o.timing_;
  }
  return *this;
}

Login::~Login() { stop(); }

void Login::stop() {
  if (child_.pid() <= 0) return;
  child_.close_in();
  std::thread(
      [](fetch::Child child, LoginTiming t) {
        fetch::Watched w = fetch::watch(child, {}, t.stop, t.poll, std::chrono::steady_clock::now());
        if (!w.ended()) fetch::stop_group(child);
      },
      std::move(child_), timing_)
      .detach();
  child_ = fetch::Child();
}

util::Status<std::string> Login::say(const json::Value& value) {
  const std::string over = "The login is over: it takes no answer any more.";
  if (child_.in() < 0) return util::err(over);
  if (!fetch::write_all(child_.in(), json::write(value) + "\n").ok()) return util::err(over);
  return util::Done{};
}

util::Status<std::string> Login::input(std::string text) {
  return say(json::Value::object({{"input", json::Value(std::move(text))}}));
}

util::Status<std::string> Login::choose(std::string option) {
  return say(json::Value::object({{"choose", json::Value(std::move(option))}}));
}

util::Status<std::string> Login::confirm(bool yes) { return say(json::Value::object({{"confirm", yes}})); }

}  // namespace setup
