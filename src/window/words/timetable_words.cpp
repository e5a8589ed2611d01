#include "window/words/timetable_words.h"

#include "model/text.h"
#include "window/board/paint.h"

namespace window::words {

theme::Color remark_color(std::string_view remark, std::string_view tone, std::string_view held_by,
                          std::string_view user, const theme::Palette& p) {
  if (api::remark_held(remark)) return model::held_by_you(remark, held_by, user) ? p.alarm : p.muted;
  if (tone == "red") return p.alarm;
  if (model::waits_on_you(remark, user)) return p.accent_text;
  return p.muted;
}

theme::Color headcode_color(bool working, std::string_view remark, std::string_view tone, std::string_view held_by,
                            std::string_view user, const theme::Palette& p) {
  if (working) return p.text;
  if (api::remark_held(remark)) return model::held_by_you(remark, held_by, user) ? p.alarm : p.text;
  if (tone == "red") return p.alarm;
  if (model::waits_on_you(remark, user)) return p.accent_text;
  return p.text;
}

std::optional<WorkerWords> worker_words(const api::FlowBead& bead) {
  if (bead.worker.empty()) return std::nullopt;
  std::string_view name = bead.worker;
  if (model::begins(name, "drovr ")) name.remove_prefix(6);
  // Six bytes, cut between characters, with no '-' left dangling.
  if (name.size() > 6) {
    std::size_t end = 6;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xc0) == 0x80) --end;
    name = name.substr(0, end);
  }
  while (!name.empty() && name.back() == '-') name.remove_suffix(1);
  std::vector<std::string> detail;
  for (const std::string* part : {&bead.group, &bead.kind, &bead.model}) {
    if (!part->empty()) detail.push_back(*part);
  }
  const std::string joined = model::join(detail, " · ");
  WorkerWords w;
  w.tip = std::string(name) + (joined.empty() ? "" : "\n" + joined);
  w.line = "worked by " + std::string(name) + (joined.empty() ? "" : " · " + joined);
  return w;
}

std::string working_words(std::uint64_t count, const std::vector<std::pair<std::string, std::uint64_t>>& kinds) {
  std::string words = std::to_string(count) + " working";
  if (kinds.size() < 2) return words;
  std::vector<std::string> parts;
  for (const auto& [kind, n] : kinds) parts.push_back(std::to_string(n) + " " + kind);
  return words + ": " + model::join(parts, ", ");
}

std::optional<std::string> working_tip(const std::vector<model::WorkingGroup>& groups) {
  if (groups.empty()) return std::nullopt;
  std::vector<std::string> lines;
  for (const model::WorkingGroup& g : groups) {
    std::string line = g.name;
    if (g.limit && g.taken) line += " · " + std::to_string(*g.taken) + " of " + std::to_string(*g.limit) + " seats";
    lines.push_back(std::move(line));
  }
  return model::join(lines, "\n");
}

bool waits_for_seat(const api::FlowBead& bead, const api::FlowStage& stage) { return api::waits_for_seat(bead, stage); }

std::string stage_group_words(const api::FlowStage& stage) { return api::group_caption(stage); }

std::optional<kit::Node> lamp_dot(std::string_view lamp, std::string id, const theme::Palette& p) {
  if (lamp != "turn" && lamp != "fault") return std::nullopt;
  return kit::div().with_id(std::move(id)).size(kit::rems(0.5)).flex_none().rounded_full()
      .bg(board::ink(lamp == "turn" ? p.accent : p.alarm));
}

std::string bead_back_name(const model::Selected& row, bool departures) {
  if (row.is<model::Selected::Arrivals>()) return departures ? "departures" : "panel";
  if (const auto* l = row.as<model::Selected::Line>()) return l->name;
  if (row.is<model::Selected::NoLine>()) return "no line";
  return "arrivals";
}

std::string bead_sub(const model::ArrivalDetail& detail, bool has_route) {
  std::vector<std::string> parts;
  for (const std::string* part : {&detail.id, has_route ? nullptr : &detail.stage, &detail.line}) {
    if (part && !part->empty()) parts.push_back(*part);
  }
  return model::join(parts, " · ");
}

}  // namespace window::words
