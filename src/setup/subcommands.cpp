// The typed subcommands of shuntr: fixed words, one reading of the answer each.
#include <filesystem>

#include "setup/shape.h"
#include "setup/shuntr.h"

namespace setup {

std::string StatusError::sentence() const {
  if (const Failed* f = std::get_if<Failed>(&value)) return f->sentence;
  return {};
}

namespace {

using Words = std::vector<std::string>;

// The answer's "error" string, worded for the run.
std::optional<std::string> error_in(const json::Value& value, std::string_view word) {
  const json::Value* e = value.find("error");
  if (e == nullptr || !e->is_string()) return std::nullopt;
  return said_or_why(e->as_string(), word);
}

template <class T>
util::Result<T> typed_value(const json::Value& value, std::string_view word) {
  if (auto e = error_in(value, word)) return util::err(std::move(*e));
  return Reader::whole<T>(value).transform_error([word](const std::string& e) {
    return "shuntr " + std::string(word) + " answered what cabwright cannot read (" + e + ").";
  });
}

// Runs the words and reads the answer as T, whatever the exit status.
template <class T>
util::Result<T> typed(const Shuntr& s, const Words& words, std::string_view word) {
  return s.run(words).and_then([&](Ran ran) { return typed_value<T>(ran.value, word); });
}

util::Result<json::Value> done(const Shuntr& s, const Words& words, const Words& extra, std::string_view word) {
  return s.run(words, extra).and_then([&](Ran ran) { return std::move(ran).done(word); });
}

util::Status<std::string> done_only(const Shuntr& s, const Words& words, const Words& extra, std::string_view word) {
  return done(s, words, extra, word).transform([](json::Value) { return util::Done{}; });
}

}  // namespace

util::Result<Doctor> Shuntr::doctor() const { return typed<Doctor>(*this, {"doctor"}, "doctor"); }

util::Result<Doctor> Shuntr::needs() {
  auto first = doctor();
  if (!first.ok()) return first;
  std::string wider = widened(path, *first);
  if (wider == path) return first;
  path = std::move(wider);
  return doctor();
}

util::Result<Status, StatusError> Shuntr::status() const {
  auto failed = [](std::string e) { return StatusError{StatusError::Failed{std::move(e)}}; };
  return run({"status"}).transform_error(failed).and_then([&](const Ran& ran) -> util::Result<Status, StatusError> {
    if (ran.status == 2) return util::err(StatusError{StatusError::NoYard{}});
    return typed_value<Status>(ran.value, "status").transform_error(failed);
  });
}

util::Result<Up> Shuntr::up() const { return typed<Up>(*this, {"up"}, "up"); }

util::Result<Up> Shuntr::up_login() const { return typed<Up>(*this, {"up", "--login"}, "up"); }

util::Result<Down> Shuntr::down(bool confirmed) const {
  return typed<Down>(*this, confirmed ? Words{"down", "--yes"} : Words{"down"}, "down");
}

util::Result<Uninstalled> Shuntr::daemon_uninstall() const {
  return typed<Uninstalled>(*this, {"daemon", "uninstall"}, "daemon uninstall");
}

util::Result<BdpStatus> Shuntr::bdp_status() const { return typed<BdpStatus>(*this, {"bdp", "status"}, "bdp status"); }

util::Result<OperatorSettings> Shuntr::operator_settings() const {
  auto answer = done(*this, {"settings", "get"}, {}, "settings get");
  if (!answer.ok()) return util::err(std::move(answer).error());
  if (!answer->is_array()) return util::err("shuntr settings get answered what cabwright cannot read.");
  auto value_of = [&](std::string_view key) -> std::string {
    for (const json::Value& entry : answer->as_array()) {
      const json::Value* k = entry.find("key");
      if (k == nullptr || !k->is_string() || k->as_string() != key) continue;
      const json::Value* v = entry.find("value");
      return v && v->is_string() ? v->as_string() : std::string();
    }
    return {};
  };
  return OperatorSettings{value_of("operator_style"), value_of("operator_note")};
}

util::Status<std::string> Shuntr::set_operator(const std::string& style, const std::string& note) const {
  return done_only(*this, {"settings", "set"}, {"operator_style", style}, "settings set").and_then([&](util::Done) {
    return done_only(*this, {"settings", "set"}, {"operator_note", note}, "settings set");
  });
}

util::Status<std::string> Shuntr::init(const Form& form) const {
  Words words{"init", "--harness=" + form.harness, "--operator=" + form.operator_, "--yardmaster=" + form.yardmaster,
              "--style=" + form.style};
  if (!form.model.empty()) words.push_back("--model=" + form.model);
  if (!form.about.empty()) words.push_back("--about=" + form.about);
  return done_only(*this, words, {}, "init");
}

util::Result<std::string> Shuntr::bead(const std::string& depot, const std::string& title,
                                       const std::string& done_when) const {
  auto bead_id = create_bead(depot, title, done_when);
  if (!bead_id.ok()) return bead_id;
  if (auto advanced = advance_bead(bead_id.value()); !advanced.ok()) return util::err(std::move(advanced).error());
  return bead_id;
}

util::Result<std::string> Shuntr::create_bead(const std::string& depot, const std::string& title,
                                              const std::string& done_when) const {
  auto created = done(*this, {"bead", "create", "--depot=" + depot, "-b", done_when}, {title}, "bead create");
  if (!created.ok()) return util::err(std::move(created).error());
  const json::Value* id = created->find("id");
  if (id == nullptr || !id->is_string()) return util::err("shuntr created a bead and did not say which.");
  return id->as_string();
}

util::Status<std::string> Shuntr::advance_bead(const std::string& id) const {
  return done_only(*this, {"bead", "advance", "--to=new"}, {id}, "bead advance");
}

util::Status<std::string> Shuntr::subscribe(const std::string& operator_name, const std::string& depot) const {
  return done_only(*this, {"subscribe", "--done", "--where=depot=" + depot}, {operator_name, "shuntr"}, "subscribe");
}

}  // namespace setup
