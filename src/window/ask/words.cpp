#include "window/ask/words.h"

#include "model/lines.h"
#include "model/text.h"

namespace window::ask {

namespace {

std::string approves(std::uint8_t kind) {
  std::string key(APPROVE_KEY);
  if (kind == Unlock) return key + " approves after unlocking";
  if (kind == TypeBack) return key + " approves after its number is typed";
  return key + " approves";
}

std::string joined(std::vector<std::string> parts, bool ask_about) {
  if (ask_about) parts.emplace_back("a ask about this");
  return model::join(parts, " · ");
}

}  // namespace

std::string answer_command(std::string_view bead, std::uint64_t ask, std::string_view flag) {
  return "shuntr bead answer " + model::shell_word(bead) + " " + std::to_string(ask) + " " + std::string(flag);
}

std::string run_keys(std::uint8_t kind, bool ask_about) {
  std::vector<std::string> parts;
  if (kind != Elsewhere) {
    parts = {approves(kind), "enter alone approves nothing"};
    if (kind == TypeBack) parts.emplace_back("i types the number");
  }
  return joined(std::move(parts), ask_about);
}

std::string setup_keys(std::string_view bead, std::uint64_t ask, const api::Setup& setup, std::uint8_t kind,
                       bool ask_about) {
  std::vector<std::string> parts;
  if (kind != Elsewhere) {
    parts = {approves(kind), "enter alone approves nothing",
             kind == TypeBack ? "i types the number, then the account" : "i types the account",
             "or in a terminal: " + model::setup_approve_command(bead, ask, setup)};
  }
  return joined(std::move(parts), ask_about);
}

std::string secret_keys(std::string_view bead, std::uint64_t ask, std::uint8_t kind, bool ask_about) {
  const std::string command = answer_command(bead, ask, "--secret");
  std::string s;
  switch (kind) {
    case Plain:
      s = "i types it · enter sends it to the yard · esc leaves, and nothing is sent · or in a terminal: " + command;
      break;
    case Unlock:
      s = "i types it · enter sends it to the yard after unlocking · esc leaves, and nothing is sent · or in a "
          "terminal: " + command;
      break;
    case TypeBack:
      s = "i types the number, then it · enter sends it to the yard with its number · esc leaves, and nothing is "
          "sent · or in a terminal: " + command;
      break;
    default:
      s = "in a terminal: " + command;
  }
  return ask_about ? s + " · a ask about this" : s;
}

std::string decided_keys(const model::DecidedDetail& d) {
  if (d.state == api::TAKEN_BACK) return {};
  if (!d.options.empty()) return "1-" + std::to_string(d.options.size()) + " change your pick";
  return "i words · enter sends";
}

std::string approve_label(std::string_view yard, bool unlocks) {
  const std::string name = model::plain(yard);
  if (unlocks) return "Approve in " + name + " after unlocking";
  return "Approve in " + name + " (" + std::string(APPROVE_KEY) + ")";
}

std::string give_label(const std::vector<std::string>& names, std::size_t typed, bool unlocks) {
  std::string label = "Give";
  if (typed < names.size()) label += " " + model::plain(names[typed]);
  return unlocks ? label + " after unlocking" : label;
}

std::string option_line(bool marked, const model::CardOption& o) {
  return std::string(marked ? "●" : "○") + " " + std::to_string(o.number) + ". " + o.label + " — " + o.consequence;
}

std::string candidate_line(const std::map<std::string, std::string>& values) {
  std::vector<std::string> parts;
  for (const auto& [name, value] : values) parts.push_back(model::plain(name) + "=•••");
  return model::join(parts, ", ");
}

std::string candidate_choice_line(const api::SetupCandidate& c, std::string_view chosen) {
  // An empty part goes with its separator.
  std::string line = model::plain(c.source);
  const std::string values = candidate_line(c.values);
  if (!values.empty()) line += " — " + values;
  const std::string file = model::plain(c.file);
  if (!file.empty()) line += " (in " + file + ")";
  return c.source == chosen ? "taken: " + line : line;
}

std::string ask_preview_head(std::string_view bead, std::uint64_t ask, std::string_view time) {
  std::vector<std::string> parts{"Waiting on you", model::plain(bead) + " " + std::to_string(ask)};
  if (!time.empty()) parts.push_back("asked " + std::string(time));
  return model::join(parts, " · ");
}

}  // namespace window::ask
