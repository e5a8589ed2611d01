#include "model/timetable.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "model/text.h"

namespace model {

namespace {

constexpr std::string_view HELD_BY = "held by ";
constexpr std::string_view WAITS_FOR = "waits for ";
constexpr std::string_view DROVR = "drovr ";

// Larger count first; equal counts by name in byte order.
template <class Pairs>
void most_first(Pairs& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
}

// Visits every flow bead in the order of `Model::flow_beads` until `f` answers true.
template <class F>
void each_flow_bead(const api::Flows& flows, F f) {
  for (const api::FlowDepot& depot : flows.depots) {
    for (const api::Flow& flow : depot.flows) {
      for (const api::FlowStage& stage : flow.stages) {
        for (const api::FlowBead& bead : stage.beads) {
          if (f(bead)) return;
        }
      }
    }
    for (const api::FlowBead& bead : depot.elsewhere) {
      if (f(bead)) return;
    }
  }
  for (const api::FlowBead& bead : flows.unassigned) {
    if (f(bead)) return;
  }
}

}  // namespace

std::string short_id(std::string_view bead) {
  const std::size_t dash = bead.rfind('-');
  return std::string(dash == std::string_view::npos ? bead : bead.substr(dash + 1));
}

std::string lamp_word(const api::FlowStage& stage) {
  if (stage.beads.empty()) return "none";
  if (stage.lamp == "turn" || stage.lamp == "fault") return stage.lamp;
  return "none";
}

std::vector<std::string> waits_names(std::string_view remark) {
  std::vector<std::string> names;
  if (remark.size() < WAITS_FOR.size() || !begins(remark, WAITS_FOR)) return names;
  std::string_view rest = remark.substr(WAITS_FOR.size());
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = trim(rest.substr(0, comma));
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

bool waits_on_you(std::string_view remark, std::string_view user) {
  if (user.empty()) return false;
  const auto names = waits_names(remark);
  return std::find(names.begin(), names.end(), user) != names.end();
}

std::string you_first(std::string_view remark, std::string_view user) {
  if (begins(remark, HELD_BY)) {
    if (!user.empty() && trim(remark.substr(HELD_BY.size())) == user) return "held by you";
    return std::string(remark);
  }
  if (!waits_on_you(remark, user)) return std::string(remark);
  std::vector<std::string> others;
  for (std::string& n : waits_names(remark)) {
    if (n != user) others.push_back(std::move(n));
  }
  return others.empty() ? "waits for you" : "waits for you, " + join(others, ", ");
}

bool held_by_you(std::string_view remark, std::string_view held_by, std::string_view user) {
  return api::remark_held(remark) && !user.empty() && held_by == user;
}

std::optional<std::string> stage_age(std::string_view entered, std::string_view place, Time now) {
  using namespace std::chrono;
  const auto at = parse_time(entered);
  if (!at) return std::nullopt;
  const std::int64_t seconds = (floor<std::chrono::seconds>(now) - floor<std::chrono::seconds>(*at)).count();
  const std::int64_t minutes = std::max<std::int64_t>(seconds / 60, 1);
  std::string age;
  if (seconds < 3600) {
    age = std::to_string(minutes) + " min";
  } else if (seconds < 86400) {
    age = std::to_string(minutes / 60) + " h";
  } else if (seconds < 172800) {
    age = "1 day";
  } else {
    age = std::to_string(minutes / 1440) + " days";
  }
  return age + " at " + std::string(place);
}

// ---- The model's queries ----

std::vector<const api::FlowBead*> Model::flow_beads() const {
  std::vector<const api::FlowBead*> out;
  each_flow_bead(flows, [&](const api::FlowBead& b) {
    out.push_back(&b);
    return false;
  });
  return out;
}

std::uint64_t Model::held_count() const {
  std::uint64_t n = 0;
  each_flow_bead(flows, [&](const api::FlowBead& b) {
    n += b.tone == "red";
    return false;
  });
  return n;
}

std::uint64_t Model::working_count() const {
  std::uint64_t n = 0;
  each_flow_bead(flows, [&](const api::FlowBead& b) {
    n += b.working;
    return false;
  });
  return n;
}

std::optional<api::Placed> Model::flow_bead(std::string_view id) const { return api::find_bead(flows, id); }

WorkingSplit Model::working_split() const {
  std::map<std::string, std::uint64_t, std::less<>> kinds, groups;
  each_flow_bead(flows, [&](const api::FlowBead& b) {
    if (!b.working) return false;
    if (!b.kind.empty()) ++kinds[b.kind];
    if (!b.group.empty()) ++groups[b.group];
    return false;
  });
  std::map<std::string, std::pair<std::optional<std::uint64_t>, std::optional<std::uint64_t>>, std::less<>> seats;
  for (const api::FlowDepot& depot : flows.depots) {
    for (const api::Flow& flow : depot.flows) {
      for (const api::FlowStage& stage : flow.stages) {
        if (!stage.group.empty()) seats.try_emplace(stage.group, stage.limit, stage.taken);
      }
    }
  }
  WorkingSplit split;
  split.kinds.assign(kinds.begin(), kinds.end());
  most_first(split.kinds);
  std::vector<std::pair<std::string, std::uint64_t>> counted(groups.begin(), groups.end());
  most_first(counted);
  for (auto& [name, count] : counted) {
    (void)count;
    WorkingGroup g;
    if (auto it = seats.find(name); it != seats.end()) std::tie(g.limit, g.taken) = it->second;
    g.name = std::move(name);
    split.groups.push_back(std::move(g));
  }
  return split;
}

std::vector<std::pair<std::string, std::string>> Model::waiting_on_you() const {
  std::unordered_set<std::string_view> asked;
  for (const api::OpenAsk& a : open_asks) asked.insert(a.bead);
  std::vector<std::pair<std::string, std::string>> out;
  std::unordered_set<std::string_view> taken;
  auto visit = [&](const std::string& id, const std::string& title, const std::string& remark) {
    bool waits = asked.contains(id);
    if (!waits && !who.empty()) {
      const auto names = waits_names(remark);
      waits = names.size() == 1 && names.front() == who;
    }
    if (waits && taken.insert(id).second) out.emplace_back(id, title);
  };
  for (const api::Arrival& a : arrivals) visit(a.bead, a.title, a.remark);
  each_flow_bead(flows, [&](const api::FlowBead& b) {
    visit(b.bead, b.title, b.remark);
    return false;
  });
  return out;
}

std::optional<ArrivalDetail> Model::arrival_detail(std::string_view id) const {
  auto it = beads.find(std::string(id));
  if (it == beads.end()) return std::nullopt;
  const api::Bead& bead = it->second;
  ArrivalDetail d;
  d.id = bead.id;
  d.title = bead.title;
  d.stage = bead.stage;
  auto row = std::find_if(arrivals.begin(), arrivals.end(), [&](const api::Arrival& a) { return a.bead == id; });
  if (row != arrivals.end()) {
    d.line = row->line.empty() ? "no line" : row->line;
    d.expected = row->expected;
    d.remark = row->remark;
    d.tone = row->tone;
    d.held_by = row->held_by;
  } else if (auto placed = flow_bead(id)) {
    d.line = placed->depot ? placed->depot->name : "no line";
    d.expected = placed->bead->expected;
    d.remark = placed->bead->remark;
    d.tone = placed->bead->tone;
    d.held_by = placed->bead->held_by;
  }
  d.labels = bead.labels;
  d.body = plain(bead.body);
  std::vector<const api::BeadNote*> notes;
  for (const api::BeadNote& n : bead.notes) notes.push_back(&n);
  std::stable_sort(notes.begin(), notes.end(), [](const auto* a, const auto* b) { return a->seq < b->seq; });
  for (const api::BeadNote* n : notes) d.notes.push_back(card_note(*n));
  d.open_asks = static_cast<std::uint64_t>(
      std::count_if(bead.asks.begin(), bead.asks.end(), [](const api::BeadAsk& a) { return a.state == "open"; }));
  return d;
}

std::optional<Route> Model::route_for(std::string_view id) const {
  for (const api::FlowDepot& depot : flows.depots) {
    for (const api::Flow& flow : depot.flows) {
      for (std::size_t s = 0; s < flow.stages.size(); ++s) {
        const auto& beads_here = flow.stages[s].beads;
        const bool here = std::any_of(beads_here.begin(), beads_here.end(),
                                      [&](const api::FlowBead& b) { return b.bead == id; });
        if (!here) continue;
        Route r;
        for (const api::FlowStage& st : flow.stages) r.stages.push_back(st.stage);
        r.place = s;
        return r;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> Model::screen_for_bead(std::string_view id) const {
  if (!is_operator() || screens_off) return std::nullopt;
  const auto placed = flow_bead(id);
  if (!placed || placed->bead->worker.empty()) return std::nullopt;
  std::string_view worker = placed->bead->worker;
  if (begins(worker, DROVR)) worker.remove_prefix(DROVR.size());
  // A worker of exactly "drovr " names no session: no control that opens nothing.
  if (worker.empty()) return std::nullopt;
  return std::string(worker);
}

}  // namespace model
