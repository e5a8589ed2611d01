// The timetable's records: the arrival board and the flows by depot, with the fixed words
// the board gives a meaning to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/read.h"

namespace api {

struct Arrival {
  std::string bead;
  std::string title;
  std::string platform;
  std::string line;
  std::string expected;
  std::string remark;
  std::string tone;
  std::string held_by;
  bool operator==(const Arrival&) const = default;
};

struct Arrivals {
  std::vector<Arrival> rows;
  bool operator==(const Arrivals&) const = default;
};

struct FlowBead {
  std::string bead;
  std::string title;
  std::string expected;
  std::string remark;
  std::string tone;
  std::string held_by;
  bool working = false;
  std::string worker;
  std::string group;
  std::string kind;
  std::string model;
  std::string entered_stage_at;
  bool operator==(const FlowBead&) const = default;
};

struct FlowLanding {
  std::string bead;
  std::string title;
  std::string landed_at;
  bool operator==(const FlowLanding&) const = default;
};

struct FlowStage {
  std::string stage;
  std::string group;
  bool human = false;
  std::string lamp;
  bool terminal = false;
  std::optional<std::uint64_t> limit;  // seats; 0 when paused, none when not counted
  std::optional<std::uint64_t> taken;
  std::vector<FlowBead> beads;
  bool operator==(const FlowStage&) const = default;
};

struct Flow {
  std::string name;
  std::string type;
  std::string source;
  std::vector<FlowStage> stages;
  std::vector<FlowLanding> landings;
  bool operator==(const Flow&) const = default;
};

struct FlowDepot {
  std::string name;
  std::string kind;
  std::uint64_t travelling = 0;
  std::vector<Flow> flows;
  std::vector<FlowBead> elsewhere;
  std::string error;
  bool operator==(const FlowDepot&) const = default;
};

struct Flows {
  std::uint64_t travelling = 0;
  std::vector<FlowDepot> depots;
  std::vector<FlowBead> unassigned;
  bool operator==(const Flows&) const = default;
};

// --- The words with a fixed meaning (every comparison exact, case included).

// A remark that says the bead is held: exactly "held", or "held by " and a name.
bool remark_held(std::string_view remark);
// A remark that begins with "blocked by ".
bool remark_blocked(std::string_view remark);
// The stage's lamp: "turn" and "fault" light it; any other word leaves it dark.
enum class Lamp { dark, turn, fault };
Lamp lamp(const FlowStage& stage);

// The stage holds the beads waiting to enter the flow.
bool is_backlog(const FlowStage& stage);
// "{name} · {type}", or the name alone when the type is empty.
std::string flow_label(const Flow& flow);
// The caption of a stage's group: its name ("no route matches" when empty), then
// " · waiting on a person" for a human stage, then " · paused" at limit 0 or
// " · {taken} of {limit} seats".
std::string group_caption(const FlowStage& stage);
// The remark begins with "waits for ".
bool remark_waits(std::string_view remark);
// "worked by {}" with a leading "drovr " dropped from the worker's name, then the non-empty
// group, kind and model, each after " · "; empty when the bead has no worker.
std::string worked_by(const FlowBead& bead);
// The bead waits for a seat at its stage.
bool waits_for_seat(const FlowBead& bead, const FlowStage& stage);

// Where a bead stands in the flows: the bead and its depot (none when on no line).
struct Placed {
  const FlowBead* bead = nullptr;
  const FlowDepot* depot = nullptr;
};
// Looks through the depots in order (each flow's stages, then the depot's elsewhere), then
// `unassigned`.
std::optional<Placed> find_bead(const Flows& flows, std::string_view id);

template <>
struct Shape<Arrival> {
  static constexpr std::string_view name = "Arrival";
  static constexpr auto fields = std::tuple{
      field("bead", &Arrival::bead, required),
      field("title", &Arrival::title),
      field("platform", &Arrival::platform),
      field("line", &Arrival::line),
      field("expected", &Arrival::expected),
      field("remark", &Arrival::remark),
      field("tone", &Arrival::tone),
      field("held_by", &Arrival::held_by),
  };
};

template <>
struct Shape<Arrivals> {
  static constexpr std::string_view name = "Arrivals";
  static constexpr auto fields = std::tuple{
      field("rows", &Arrivals::rows, null_empty),
  };
};

template <>
struct Shape<FlowBead> {
  static constexpr std::string_view name = "FlowBead";
  static constexpr auto fields = std::tuple{
      field("bead", &FlowBead::bead, required),
      field("title", &FlowBead::title),
      field("expected", &FlowBead::expected),
      field("remark", &FlowBead::remark),
      field("tone", &FlowBead::tone),
      field("held_by", &FlowBead::held_by),
      field("working", &FlowBead::working),
      field("worker", &FlowBead::worker),
      field("group", &FlowBead::group),
      field("kind", &FlowBead::kind),
      field("model", &FlowBead::model),
      field("entered_stage_at", &FlowBead::entered_stage_at),
  };
};

template <>
struct Shape<FlowLanding> {
  static constexpr std::string_view name = "FlowLanding";
  static constexpr auto fields = std::tuple{
      field("bead", &FlowLanding::bead, required),
      field("title", &FlowLanding::title),
      field("landed_at", &FlowLanding::landed_at),
  };
};

template <>
struct Shape<FlowStage> {
  static constexpr std::string_view name = "FlowStage";
  static constexpr auto fields = std::tuple{
      field("stage", &FlowStage::stage, required),
      field("group", &FlowStage::group),
      field("human", &FlowStage::human),
      field("lamp", &FlowStage::lamp),
      field("terminal", &FlowStage::terminal),
      field("limit", &FlowStage::limit, usize),
      field("taken", &FlowStage::taken, usize),
      field("beads", &FlowStage::beads, null_empty),
  };
};

template <>
struct Shape<Flow> {
  static constexpr std::string_view name = "Flow";
  static constexpr auto fields = std::tuple{
      field("name", &Flow::name, required),
      field("type", &Flow::type),
      field("source", &Flow::source),
      field("stages", &Flow::stages, null_empty),
      field("landings", &Flow::landings, null_empty),
  };
};

template <>
struct Shape<FlowDepot> {
  static constexpr std::string_view name = "FlowDepot";
  static constexpr auto fields = std::tuple{
      field("name", &FlowDepot::name, required),
      field("kind", &FlowDepot::kind),
      field("travelling", &FlowDepot::travelling, usize),
      field("flows", &FlowDepot::flows, null_empty),
      field("elsewhere", &FlowDepot::elsewhere, null_empty),
      field("error", &FlowDepot::error),
  };
};

template <>
struct Shape<Flows> {
  static constexpr std::string_view name = "Flows";
  static constexpr auto fields = std::tuple{
      field("travelling", &Flows::travelling, usize),
      field("depots", &Flows::depots, null_empty),
      field("unassigned", &Flows::unassigned, null_empty),
  };
};

}  // namespace api
