#include "model/lines.h"

#include <algorithm>

#include "model/text.h"
#include "model/words.h"

namespace model {

std::string setup_grantees(const std::vector<api::SetupGrantee>& to) {
  std::vector<std::string> words;
  for (const auto& g : to) {
    if (!g.crew.empty()) {
      words.push_back("crew " + plain(g.crew));
    } else if (!g.group.empty()) {
      words.push_back("group " + plain(g.group));
    }
  }
  if (words.empty()) return {};
  if (words.size() == 1) return words.front();
  std::string last = std::move(words.back());
  words.pop_back();
  return join(words, ", ") + " and " + last;
}

std::string setup_summary(const api::Setup& s) {
  // A clause whose list is empty is left out, with its separator.
  std::vector<std::string> accounts;
  for (const auto& a : s.account) accounts.push_back(plain(a));
  std::string text = "shuntr pack apply " + plain(s.pack);
  if (!accounts.empty()) text += ", the account " + join(accounts, " and ");
  const std::string grantees = setup_grantees(s.to);
  if (!grantees.empty()) text += ", and the preset's grants to " + grantees;
  return text;
}

namespace {

// " to {}" of a setup's grantees, or nothing when the preset grants to nobody.
std::string to_grantees(const api::Setup& s) {
  const std::string grantees = setup_grantees(s.to);
  return grantees.empty() ? std::string() : " to " + grantees;
}

}  // namespace

std::string setup_state(const api::DecidedAsk& a, const api::Setup& s, const api::Ran& r) {
  std::string preset = "preset " + (a.option_label.empty() ? std::to_string(a.option) : plain(a.option_label));
  std::string text = "setup of pack " + plain(s.pack) + ", " + preset + to_grantees(s);
  if (!a.given.empty()) text += "; gave " + join(a.given, ", ");
  std::string verdict;
  if (r.failed) {
    verdict = "approved, failed";
  } else if (r.result == "approved, to be carried out") {
    verdict = "approved, being carried out";
  } else {
    verdict = "approved, ran";
  }
  return verdict + ": " + text;
}

std::string setup_approved_line(const api::Setup& s, const api::SetupApproved& p) {
  std::string text = "setup of pack " + plain(p.pack) + ", preset " + plain(p.preset) + to_grantees(s);
  if (!p.account.empty()) {
    text += "; took " + plain(p.account);
  } else if (!p.given.empty()) {
    text += "; gave " + join(p.given, ", ");
  } else if (p.keep) {
    text += "; kept";
  }
  return "approved, being carried out: " + text;
}

std::string setup_approve_command(std::string_view bead, std::uint64_t ask, const api::Setup& s) {
  std::string c = "shuntr bead answer " + shell_word(bead) + " " + std::to_string(ask);
  bool m = !s.missing.empty();
  bool k = !s.candidates.empty();
  if (s.given) {
    if (m && k) return c + " <n> --secret, or <n> --account <source>";
    if (m) return c + " <n> --secret";
    if (k) return c + " <n>, <n> --secret, or <n> --account <source>";
    return c + " <n> or <n> --secret";
  }
  if (k) return c + " <n> --secret, or <n> --account <source>";
  return c + " <n> --secret";
}

std::string approved_line(const api::Approved& p) {
  std::string command = plain("shuntr " + join(p.argv, " "));
  if (p.result == "approved, to be carried out") return "approved, being carried out: " + command;
  std::string r = plain(p.result);
  if (!r.empty()) return "approved, ran: " + command + " · " + r;
  return "approved, ran: " + command;
}

std::string given_line(const api::Given& g) {
  std::string place;
  if (!g.credential.empty()) {
    place = g.credential;
  } else if (!g.missing.empty()) {
    place = g.missing;
  } else {
    place = "written to " + g.file;
  }
  std::string out = "gave " + join(g.given, ", ") + " · " + place;
  if (!g.next.empty()) out += " · " + g.next;
  return out;
}

namespace {

std::string_view kind_of_type(std::string_view type) {
  if (type == "image/png" || type == "image/jpeg") return "image";
  if (trim(type.substr(0, type.find(';'))) == "text/html") return "page";
  return "file";
}

}  // namespace

std::string not_taken(const api::BlobRef& f) {
  std::string kind(kind_of_type(f.type));
  std::string name = f.name.empty() ? kind : plain(f.name);
  return name + ", " + size(f.bytes) + ", not taken: " + plain(f.not_taken);
}

void push_image(std::vector<std::string>& hashes, const api::BlobRef& f) {
  if ((f.type != "image/png" && f.type != "image/jpeg") || !f.not_taken.empty()) return;
  if (std::find(hashes.begin(), hashes.end(), f.hash) == hashes.end()) hashes.push_back(f.hash);
}

std::optional<std::string> design_doc(const api::Bead& bead) {
  std::vector<std::string_view> notes;
  notes.reserve(bead.notes.size());
  for (const auto& n : bead.notes) notes.push_back(n.text);
  return design_doc(bead.id, bead.body, notes);
}

std::string state_of(const api::CrewMember& m) {
  if (m.state == "running") {
    if (m.login_screen) return "not logged in";
    if (m.status == "idle" || m.status == "working" || m.status == "blocked") return m.status;
    return "running";
  }
  if (m.state == "failed") return "failed to start";
  return "not running";
}

std::string sent_to_crew(const api::CrewMember& m) {
  std::string name = plain(m.name);
  std::string state = state_of(m);
  if (state == "idle") return "sent; " + name + " is idle";
  if (state == "working") return "sent; " + name + " is working and reads mail when idle";
  if (state == "blocked") return name + " waits at a prompt in its pane and cannot read mail";
  if (state == "not running") return name + " is not running: shuntr crew start " + shell_word(m.name);
  if (state == "not logged in") {
    if (m.login_led) {
      return name +
             " is not logged in and cannot read mail: the yard leads its login, and waits for the "
             "operator at its asks (shuntr asks)";
    }
    return name + " is not logged in and cannot read mail";
  }
  if (state == "failed to start") return name + " failed to start: shuntr crew show " + shell_word(m.name);
  return "sent";
}

}  // namespace model
