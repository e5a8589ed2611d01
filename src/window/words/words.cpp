#include "window/words/words.h"

namespace window::words {

std::string id_part(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\n\"\\") == std::string_view::npos) return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string plural(std::uint64_t count, std::string_view empty, std::string_view singular, std::string_view many) {
  if (count == 0 && !empty.empty()) return std::string(empty);
  if (count == 1) return "1 " + std::string(singular);
  return std::to_string(count) + " " + std::string(many);
}

}  // namespace window::words

namespace window::words {

namespace {

void join(std::string& out, std::string_view part) {
  if (part.empty()) return;
  if (!out.empty()) out += " \xc2\xb7 ";
  out += part;
}

// At most `most` bytes, cut between characters.
std::string_view cut(std::string_view s, std::size_t most) {
  if (s.size() <= most) return s;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xc0) == 0x80) --end;
  return s.substr(0, end);
}

bool held(std::string_view remark) { return api::remark_held(remark); }

}  // namespace

std::string bead_sub(std::string_view id, std::string_view stage, std::string_view line, bool has_route) {
  std::string out;
  join(out, id);
  if (!has_route) join(out, stage);
  join(out, line);
  return out;
}

std::optional<kit::Node> lamp_dot(std::string_view lamp, std::string id, const theme::Palette& p) {
  theme::Color color;
  if (lamp == "turn") {
    color = p.accent;
  } else if (lamp == "fault") {
    color = p.alarm;
  } else {
    return std::nullopt;
  }
  return kit::div().with_id(std::move(id)).size(kit::rems(0.5)).flex_none().rounded_full().bg(color);
}

theme::Color remark_color(std::string_view remark, std::string_view tone, std::string_view held_by,
                          std::string_view me, const theme::Palette& p) {
  if (held(remark)) return !me.empty() && me == held_by ? p.alarm : p.muted;
  if (tone == "red") return p.alarm;
  if (api::waits_on(remark, me)) return p.accent_text;
  return p.muted;
}

theme::Color headcode_color(bool working, std::string_view remark, std::string_view tone, std::string_view held_by,
                            std::string_view me, const theme::Palette& p) {
  if (working) return p.text;
  if (held(remark)) return !me.empty() && me == held_by ? p.alarm : p.text;
  if (tone == "red") return p.alarm;
  return api::waits_on(remark, me) ? p.accent_text : p.text;
}

std::optional<Worker> worker_words(const api::FlowBead& bead) {
  if (bead.worker.empty()) return std::nullopt;
  std::string_view name = bead.worker;
  if (name.starts_with("drovr ")) name.remove_prefix(6);
  std::string shortened(cut(name, 6));
  while (!shortened.empty() && shortened.back() == '-') shortened.pop_back();
  std::string detail;
  join(detail, bead.group);
  join(detail, bead.kind);
  join(detail, bead.model);
  Worker w;
  w.tip = detail.empty() ? shortened : shortened + "\n" + detail;
  w.line = detail.empty() ? "worked by " + shortened : "worked by " + shortened + " \xc2\xb7 " + detail;
  return w;
}

std::string working_words(std::uint64_t count, const std::vector<std::pair<std::string, std::uint64_t>>& kinds) {
  std::string out = std::to_string(count) + " working";
  if (kinds.size() < 2) return out;
  out += ": ";
  bool first = true;
  for (const auto& [kind, n] : kinds) {
    if (!first) out += ", ";
    first = false;
    out += std::to_string(n) + " " + kind;
  }
  return out;
}

bool waits_for_seat(const api::FlowBead& bead, const api::FlowStage& stage) {
  if (bead.working || bead.tone == "red" || held(bead.remark) || bead.remark.starts_with("blocked by ") ||
      bead.remark.starts_with("waits for ")) {
    return false;
  }
  return stage.limit && stage.taken && *stage.limit >= 1 && *stage.taken >= *stage.limit;
}

std::string stage_group_words(const api::FlowStage& stage) {
  if (stage.group.empty()) return "no route matches";
  std::string out = stage.group;
  if (stage.human) out += " \xc2\xb7 waiting on a person";
  if (stage.limit && *stage.limit == 0) {
    out += " \xc2\xb7 paused";
  } else if (stage.limit && stage.taken) {
    out += " \xc2\xb7 " + std::to_string(*stage.taken) + " of " + std::to_string(*stage.limit) + " seats";
  }
  return out;
}

std::string bead_back_name(const model::Selected& row, bool departures) {
  if (row.is<model::Selected::Arrivals>()) return departures ? "departures" : "panel";
  if (const auto* line = row.as<model::Selected::Line>()) return line->name;
  if (row.is<model::Selected::NoLine>()) return "no line";
  return "arrivals";
}

}  // namespace window::words
