#include "setup/answers.h"

#include "setup/shape.h"

namespace setup {

void shape(Reader& r, Service& s) {
  r.flag("supported", s.supported);
  r.flag("installed", s.installed);
  r.flag("loaded", s.loaded);
  r.texts("foreign", s.foreign);
}

void shape(Reader& r, Runs& s) { r.flag("running", s.running); }

void shape(Reader& r, DaemonRuns& s) {
  r.flag("running", s.running);
  r.record("service", s.service);
}

void shape(Reader& r, WebRuns& s) { r.record("service", s.service); }

void shape(Reader& r, Status& s) {
  r.record("server", s.server);
  r.record("daemon", s.daemon);
  r.record("drovr_login_service", s.drovr_login_service);
  r.record("web", s.web);
}

void shape(Reader& r, Part& s) {
  r.text("part", s.part, true);
  r.flag("running", s.running);
  r.maybe_text("error", s.error);
  r.maybe_text("do", s.do_);
}

void shape(Reader& r, LoginUnit& s) {
  r.text("part", s.part);
  r.text("result", s.result);
  r.text("file", s.file);
  r.flag("loaded", s.loaded);
  r.text("detail", s.detail);
  r.maybe_text("error", s.error);
  r.maybe_text("do", s.do_);
}

void shape(Reader& r, Up& s) {
  r.flag("up", s.up);
  r.records("parts", s.parts);
  r.records("login", s.login);
}

void shape(Reader& r, Agent& s) {
  r.text("kind", s.kind);
  r.text("name", s.name);
  r.text("stage", s.stage);
  r.text("state", s.state);
  r.flag("stopped", s.stopped);
  r.maybe_text("error", s.error);
  r.maybe_text("do", s.do_);
}

void shape(Reader& r, Down& s) {
  r.flag("down", s.down);
  r.flag("confirm", s.confirm);
  r.records("agents", s.agents);
  r.count("working", s.working);
  r.count("idle", s.idle);
  r.records("parts", s.parts);
}

void shape(Reader& r, Uninstalled& s) {
  r.flag("removed", s.removed);
  r.flag("unloaded", s.unloaded);
}

namespace {

// The line of an item that went wrong: "{label}: {error}", with what to do after it.
void trouble(std::vector<std::string>& out, const std::string& label, const std::optional<std::string>& error,
             const std::optional<std::string>& what_to_do) {
  if (!error) return;
  std::string line = label + ": " + *error;
  if (what_to_do) line += " " + *what_to_do;
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> Up::troubles(const Up& up) {
  std::vector<std::string> out;
  for (const Part& p : up.parts) trouble(out, p.part, p.error, p.do_);
  return out;
}

std::vector<std::string> Down::troubles(const Down& down) {
  std::vector<std::string> out;
  for (const Agent& a : down.agents) trouble(out, Agent::said(a), a.error, a.do_);
  for (const Part& p : down.parts) trouble(out, p.part, p.error, p.do_);
  return out;
}

std::vector<std::reference_wrapper<const Agent>> Down::named(const Down& down) {
  std::vector<std::reference_wrapper<const Agent>> out;
  for (const Agent& a : down.agents) {
    if (a.state == "working" || a.state == "blocked" || a.state == "unknown") out.emplace_back(a);
  }
  return out;
}

std::string Agent::said(const Agent& agent) {
  std::string line;
  if (agent.kind == "crew") {
    line = "crew member " + agent.name;
  } else if (!agent.stage.empty()) {
    line = "bead " + agent.name + " (stage " + agent.stage + ")";
  } else {
    line = "bead " + agent.name;
  }
  if (agent.state == "blocked") line += ", waits at a question in its pane";
  if (agent.state == "unknown") line += ", could not be asked";
  return line;
}

std::string LoginUnit::said(const LoginUnit& unit) {
  std::string label = unit.part == "drovr"    ? "drovr's server"
                      : unit.part == "daemon" ? "daemon"
                      : unit.part == "web"    ? "web view"
                      : unit.part == "bdp"    ? "BDP server"
                                              : unit.part;
  if (unit.error) {
    std::string line = label + ": NOT " + *unit.error;
    if (unit.do_) line += " " + *unit.do_;
    return line;
  }
  std::string line = label + ": ";
  if (unit.result == "installed") {
    line += "installed";
  } else if (unit.result == "found") {
    line += "installed already";
  } else if (unit.result == "left") {
    line += "left as it is";
  } else {
    line += unit.result;
  }
  if (!unit.file.empty()) line += ": " + unit.file;
  if (!unit.detail.empty()) line += ": " + unit.detail;
  return line;
}

}  // namespace setup
