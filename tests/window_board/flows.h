// Small flows for the timetable's tests: a bead, a stage, one depot with one flow, and an
// RFC 3339 stamp of a time.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "api/records.h"
#include "model/time.h"

namespace board_test {

inline api::FlowBead bead(std::string id, std::string title = "", std::string remark = "") {
  api::FlowBead b;
  b.bead = std::move(id);
  b.title = std::move(title);
  b.remark = std::move(remark);
  return b;
}

inline api::FlowStage stage(std::string name, std::vector<api::FlowBead> beads, std::string lamp = "") {
  api::FlowStage s;
  s.stage = std::move(name);
  s.beads = std::move(beads);
  s.lamp = std::move(lamp);
  return s;
}

// One depot "line" holding one flow "flow" of the stages.
inline api::Flows one_flow(std::vector<api::FlowStage> stages) {
  api::Flows f;
  api::Flow flow;
  flow.name = "flow";
  flow.stages = std::move(stages);
  api::FlowDepot d;
  d.name = "line";
  for (const auto& s : flow.stages) d.travelling += s.beads.size();
  d.flows.push_back(std::move(flow));
  f.travelling = d.travelling;
  f.depots.push_back(std::move(d));
  return f;
}

inline std::string stamp(model::Time t) {
  using namespace std::chrono;
  const auto s = floor<seconds>(t);
  const auto day = floor<days>(s);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{s - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

}  // namespace board_test
