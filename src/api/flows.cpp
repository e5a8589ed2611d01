#include "api/flows.h"

namespace api {
namespace {

constexpr std::string_view HELD_BY = "held by ";
constexpr std::string_view BLOCKED_BY = "blocked by ";
constexpr std::string_view WAITS_FOR = "waits for ";

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool remark_held(std::string_view remark) { return remark == "held" || starts(remark, HELD_BY); }

bool remark_blocked(std::string_view remark) { return starts(remark, BLOCKED_BY); }

bool remark_waits(std::string_view remark) { return starts(remark, WAITS_FOR); }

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
  if (remark_held(bead.remark) || remark_blocked(bead.remark) || remark_waits(bead.remark)) return false;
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
