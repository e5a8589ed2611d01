#include "window/state/counts.h"

#include <algorithm>

namespace window::state {

namespace {
void phrase(std::string& out, std::uint64_t n, const char* one, const char* many) {
  if (n == 0) return;
  if (!out.empty()) out += " · ";
  out += std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

Counts Counts::of(const model::Model& m) {
  Counts c;
  c.decisions = m.decisions_count();
  c.mail = m.waiting.size();
  c.notices = static_cast<std::uint64_t>(
      std::count_if(m.notifications.begin(), m.notifications.end(), [](const auto& n) { return !n.read; }));
  c.changed = m.unseen_beads.size();
  return c;
}

std::string Counts::line() const {
  std::string out;
  phrase(out, mail, "mail", "mail");
  phrase(out, decisions, "decision", "decisions");
  phrase(out, notices, "notice", "notices");
  return out.empty() ? "nothing waiting" : out;
}

std::pair<std::uint64_t, std::string> Counts::switcher() const {
  std::string out;
  phrase(out, decisions, "decision", "decisions");
  phrase(out, mail, "mail", "mail");
  phrase(out, notices, "notice", "notices");
  return {decisions + mail, out.empty() ? "nothing waiting" : out};
}

}  // namespace window::state
