// The answers of shuntr status, bdp status, up, down and daemon uninstall, and the lines the
// operator reads of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace setup {

class Reader;

// The state of one login service as shuntr reports it.
struct Service {
  bool supported = false;
  bool installed = false;
  bool loaded = false;
  std::vector<std::string> foreign;
  bool operator==(const Service&) const = default;
};

struct Runs {
  bool running = false;
  bool operator==(const Runs&) const = default;
};

struct DaemonRuns {
  bool running = false;
  Service service;
  bool operator==(const DaemonRuns&) const = default;
};

struct WebRuns {
  Service service;
  bool operator==(const WebRuns&) const = default;
};

// The answer of `status`.
struct Status {
  Runs server;
  DaemonRuns daemon;
  Service drovr_login_service;
  WebRuns web;
  bool operator==(const Status&) const = default;
};

// The answer of `bdp status`: whether the BDP server runs, and its login service.
using BdpStatus = DaemonRuns;

// One part of the yard after a start or a stop.
struct Part {
  std::string part;
  bool running = false;
  std::optional<std::string> error;
  std::optional<std::string> do_;  // "do": what to do about it
  bool operator==(const Part&) const = default;
};

// One login service that `up --login` dealt with.
struct LoginUnit {
  std::string part;
  std::string result;
  std::string file;
  bool loaded = false;
  std::string detail;
  std::optional<std::string> error;
  std::optional<std::string> do_;

  // "web view: installed: {file}: {detail}", "BDP server: NOT {error} {do}".
  static std::string said(const LoginUnit& unit);
  bool operator==(const LoginUnit&) const = default;
};

// The answer of `up`, with or without `--login`.
struct Up {
  bool up = false;
  std::vector<Part> parts;
  std::vector<LoginUnit> login;

  // The lines about parts that went wrong.
  static std::vector<std::string> troubles(const Up& up);
  bool operator==(const Up&) const = default;
};

// One agent that matters to a stop.
struct Agent {
  std::string kind;
  std::string name;
  std::string stage;
  std::string state;
  bool stopped = false;
  std::optional<std::string> error;
  std::optional<std::string> do_;

  // "crew member {}", "bead {} (stage {})", with what it is doing when that matters.
  static std::string said(const Agent& agent);
  bool operator==(const Agent&) const = default;
};

// The answer of `down`, with or without `--yes`.
struct Down {
  bool down = false;
  bool confirm = false;
  std::vector<Agent> agents;
  std::uint64_t working = 0;
  std::uint64_t idle = 0;
  std::vector<Part> parts;

  // The lines about agents, then parts, that went wrong.
  static std::vector<std::string> troubles(const Down& down);
  // The agents the stop question names: working, blocked or not answering, in order.
  static std::vector<std::reference_wrapper<const Agent>> named(const Down& down);
  bool operator==(const Down&) const = default;
};

// The answer of `daemon uninstall`.
struct Uninstalled {
  bool removed = false;
  bool unloaded = false;
  bool operator==(const Uninstalled&) const = default;
};

void shape(Reader& r, Service& s);
void shape(Reader& r, Runs& s);
void shape(Reader& r, DaemonRuns& s);
void shape(Reader& r, WebRuns& s);
void shape(Reader& r, Status& s);
void shape(Reader& r, Part& s);
void shape(Reader& r, LoginUnit& s);
void shape(Reader& r, Up& s);
void shape(Reader& r, Agent& s);
void shape(Reader& r, Down& s);
void shape(Reader& r, Uninstalled& s);

}  // namespace setup
