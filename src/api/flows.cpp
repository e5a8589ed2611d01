#include "api/flows.h"

namespace api {
namespace {

constexpr std::string_view HELD_BY = "held by ";
constexpr std::string_view BLOCKED_BY = "blocked by ";
constexpr std::string_view WAITS_FOR = "waits for ";

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool remark_held(std::string_view remark) { return remark == "held" || starts(remark, HELD_BY); }

bool remark_blocked(std::string_view remark) { return starts(remark, BLOCKED_BY); }

std::vector<std::string> remark_waits_for(std::string_view remark) {
  std::vector<std::string> names;
  if (!starts(remark, WAITS_FOR)) return names;
  std::string_view rest = remark.substr(WAITS_FOR.size());
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = trimmed(rest.substr(0, comma));
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

bool waits_on(std::string_view remark, std::string_view name) {
  for (const std::string& n : remark_waits_for(remark)) {
    if (n == name) return true;
  }
  return false;
}

std::string remark_for(std::string_view remark, std::string_view me) {
  if (starts(remark, HELD_BY) && !me.empty() && trimmed(remark.substr(HELD_BY.size())) == me) {
    return "held by you";
  }
  if (!me.empty() && waits_on(remark, me)) {
    std::string others;
    for (const std::string& n : remark_waits_for(remark)) {
      if (n == me) continue;
      if (!others.empty()) others += ", ";
      others += n;
    }
    return others.empty() ? "waits for you" : "waits for you, " + others;
  }
  return std::string(remark);
}

RemarkTone remark_tone(std::string_view remark, std::string_view held_by, std::string_view tone,
                       std::string_view me) {
  if (remark_held(remark)) return held_by == me ? RemarkTone::warning : RemarkTone::muted;
  if (tone == "red") return RemarkTone::warning;
  if (waits_on(remark, me)) return RemarkTone::waits_on_you;
  return RemarkTone::muted;
}

Lamp lamp(const FlowStage& stage) {
  if (stage.lamp == "turn") return Lamp::turn;
  if (stage.lamp == "fault") return Lamp::fault;
  return Lamp::dark;
}

bool is_backlog(const FlowStage& stage) { return stage.stage == "backlog"; }

std::string flow_label(const Flow& flow) {
  return flow.type.empty() ? flow.name : flow.name + " · " + flow.type;
}

std::string group_caption(const FlowStage& stage) {
  std::string caption = stage.group.empty() ? std::string("no route matches") : stage.group;
  if (stage.human) caption += " · waiting on a person";
  if (stage.limit && *stage.limit == 0) {
    caption += " · paused";
  } else if (stage.limit && stage.taken) {
    caption += " · " + std::to_string(*stage.taken) + " of " + std::to_string(*stage.limit) + " seats";
  }
  return caption;
}

std::string worked_by(const FlowBead& bead) {
  if (bead.worker.empty()) return {};
  std::string_view worker = bead.worker;
  if (starts(worker, "drovr ")) worker.remove_prefix(6);
  std::string line = "worked by " + std::string(worker);
  for (const std::string* detail : {&bead.group, &bead.kind, &bead.model}) {
    if (!detail->empty()) line += " · " + *detail;
  }
  return line;
}

bool waits_for_seat(const FlowBead& bead, const FlowStage& stage) {
  if (bead.working || bead.tone == "red") return false;
  if (remark_held(bead.remark) || remark_blocked(bead.remark) || starts(bead.remark, WAITS_FOR)) return false;
  return stage.limit && *stage.limit >= 1 && stage.taken && *stage.taken >= *stage.limit;
}

std::optional<Placed> find_bead(const Flows& flows, std::string_view id) {
  for (const FlowDepot& depot : flows.depots) {
    for (const Flow& flow : depot.flows) {
      for (const FlowStage& stage : flow.stages) {
        for (const FlowBead& bead : stage.beads) {
          if (bead.bead == id) return Placed{&bead, &depot};
        }
      }
    }
    for (const FlowBead& bead : depot.elsewhere) {
      if (bead.bead == id) return Placed{&bead, &depot};
    }
  }
  for (const FlowBead& bead : flows.unassigned) {
    if (bead.bead == id) return Placed{&bead, nullptr};
  }
  return std::nullopt;
}

}  // namespace api
