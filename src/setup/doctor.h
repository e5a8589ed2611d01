// What shuntr doctor says this machine has and lacks, and the first run's rules over it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/wanted.h"

namespace setup {

class Reader;

struct Named {
  std::string name;
  bool operator==(const Named&) const = default;
};

struct State {
  std::optional<Named> yardmaster;
  bool operator==(const State&) const = default;
};

// One model a harness offers.
struct Offer {
  std::string model;
  std::string label;
  std::optional<std::string> recommended;
  bool operator==(const Offer&) const = default;
};

struct Server {
  std::string state;
  bool operator==(const Server&) const = default;
};

// One program a yard needs.
struct Item {
  std::string program;
  std::string for_;  // "for": what it is needed for
  bool found = false;
  std::optional<std::filesystem::path> path;
  std::optional<std::string> get;
  std::optional<std::filesystem::path> login_shell_path;
  std::optional<fetch::Wanted> fetch;
  std::vector<Item> any_of;
  std::optional<std::string> harness;
  std::optional<std::string> label;
  std::optional<std::string> provider;
  std::vector<Offer> offers;
  bool harness_login = false;
  std::optional<Server> server;

  // The first https address in `get`, up to white space or one of `"',)`.
  static std::optional<std::string_view> page(const Item& item);
  bool operator==(const Item&) const = default;
};

using Items = std::vector<std::reference_wrapper<const Item>>;

// The answer of doctor.
struct Doctor {
  bool yard = false;
  std::vector<Item> machine;
  std::optional<State> state;

  // The items that name a harness: each item, then its alternatives, one level deep.
  static Items harnesses(const Doctor& d);
  // Of those, the ones found.
  static Items installed(const Doctor& d);
  // What the first run lists: git, drovr, then the harnesses (or the "a harness" item).
  static Items rows(const Doctor& d);
  // git and drovr found, and some harness installed.
  static bool ready(const Doctor& d);
  bool operator==(const Doctor&) const = default;
};

// "https://" followed by at least one character, none of them white space or a control.
bool is_page(std::string_view text);

void shape(Reader& r, Named& s);
void shape(Reader& r, State& s);
void shape(Reader& r, Offer& s);
void shape(Reader& r, Server& s);
void shape(Reader& r, fetch::Wanted& s);
void shape(Reader& r, Item& s);
void shape(Reader& r, Doctor& s);

}  // namespace setup
