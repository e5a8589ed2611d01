#include "setup/shuntr.h"

#include <string_view>
#include <utility>

namespace setup {

std::string said_or_why(std::string sentence, std::string_view word) {
  if (!sentence.empty()) return sentence;
  return "shuntr " + std::string(word) + " failed without saying why.";
}

util::Result<json::Value> Ran::done(std::string_view word) && {
  if (const json::Value* e = value.find("error"); e != nullptr && e->is_string()) {
    return util::err(said_or_why(e->as_string(), word));
  }
  if (status == 0) return std::move(value);
  return util::err("shuntr " + std::string(word) + " ended with status " + std::to_string(status) + ".");
}

fetch::Command Shuntr::command(const std::vector<std::string>& words, const std::vector<std::string>& extra) const {
  fetch::Command c;
  c.program = program;
  c.args = words;
  c.args.push_back("--json");
  if (home) {
    c.args.push_back("--home");
    c.args.push_back(home->string());
  }
  if (actor) c.args.push_back("--actor=" + *actor);
  if (!extra.empty()) {
    c.args.push_back("--");
    c.args.insert(c.args.end(), extra.begin(), extra.end());
  }
  c.path = path;
  return c;
}

namespace {

std::string minutes_of(std::chrono::milliseconds limit) {
  return std::to_string(std::chrono::ceil<std::chrono::minutes>(limit).count());
}

}  // namespace

util::Result<Ran> Shuntr::run(const std::vector<std::string>& words, const std::vector<std::string>& extra) const {
  const std::string name = words.empty() ? std::string() : words.front();
  fetch::Command c = command(words, extra);
  c.out = fetch::Command::Io::Pipe;
  const auto from = std::chrono::steady_clock::now();
  auto child = fetch::started(c, timing.busy);
  if (!child.ok()) return util::err("shuntr could not be started (" + child.error() + ").");

  fetch::Drain out{child->take_out(), fetch::Sink{OUTPUT_CAP}, {}};
  fetch::Watched w = fetch::watch(*child, {&out}, timing.limit, timing.poll, from);
  if (w.kind == fetch::Watched::Case::Lost) {
    fetch::stop_group(*child);
    return util::err("shuntr " + name + " was lost (" + w.error + ").");
  }
  if (w.kind == fetch::Watched::Case::Late) {
    fetch::stop_group(*child);
    return util::err("shuntr " + name + " did not end in " + minutes_of(timing.limit) + " minutes, and was stopped.");
  }
  const int status = w.status();
  auto value = json::parse(out.sink.bytes);
  if (!value.ok()) {
    return util::err("shuntr " + name + " answered what cabwright cannot read (status " + std::to_string(status) + ").");
  }
  return Ran{std::move(value).value(), status};
}

}  // namespace setup
