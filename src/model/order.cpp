#include <algorithm>

#include "model/model.h"

namespace model {

std::vector<Selected> Model::order_in(Mode m, const Zone* zone) const {
  static const FixedZone utc{std::chrono::seconds(0)};
  std::vector<Selected> out;
  switch (m) {
    case Mode::Chat:
      for (auto& name : conversation_names()) out.push_back(Selected::Conversation{std::move(name)});
      out.push_back(Selected::Yard{});
      break;
    case Mode::Decisions:
      for (auto& [bead, asks] : beads_by_topic(open_asks)) {
        (void)asks;
        out.push_back(Selected::Decision{bead});
      }
      if (show_decided) {
        for (const auto& [day, asks] : decided_days(zone != nullptr ? *zone : utc)) {
          (void)day;
          for (const auto* d : asks) out.push_back(Selected::Decided{d->bead, d->ask});
        }
      }
      if (is_operator()) {
        out.push_back(Selected::Grants{});
        out.push_back(Selected::Teammates{});
        if (local) out.push_back(Selected::Pairing{});
      }
      break;
    case Mode::Timetable:
      out.push_back(Selected::Arrivals{});
      for (const auto& d : flows.depots) {
        if (d.travelling != 0) out.push_back(Selected::Line{d.name});
      }
      if (!flows.unassigned.empty()) out.push_back(Selected::NoLine{});
      if (show_quiet) {
        for (const auto& d : flows.depots) {
          if (d.travelling == 0) out.push_back(Selected::Line{d.name});
        }
      }
      break;
  }
  return out;
}

std::vector<Selected> Model::order() const {
  auto out = order_in(Mode::Decisions);
  auto chat = order_in(Mode::Chat);
  auto timetable = order_in(Mode::Timetable);
  out.insert(out.end(), std::make_move_iterator(chat.begin()), std::make_move_iterator(chat.end()));
  out.insert(out.end(), std::make_move_iterator(timetable.begin()),
             std::make_move_iterator(timetable.end()));
  return out;
}

namespace {

bool holds(const std::vector<Selected>& order, const Selected& row) {
  return std::find(order.begin(), order.end(), row) != order.end();
}

}  // namespace

bool Model::has_row(const Selected& row) const {
  if (row.is<Selected::Bead>()) return true;
  for (Mode m : {Mode::Decisions, Mode::Chat, Mode::Timetable}) {
    if (holds(order_in(m), row)) return true;
  }
  return false;
}

std::optional<Selected> Model::row_in(Mode m, const std::optional<Selected>& wanted) const {
  if (wanted && wanted->is<Selected::Bead>() && m == Mode::Timetable) return wanted;
  auto o = order_in(m);
  if (wanted && holds(o, *wanted)) return wanted;
  switch (m) {
    case Mode::Decisions:
      for (const auto& r : o) {
        if (r.is<Selected::Decision>()) return r;
      }
      return std::nullopt;
    case Mode::Timetable:
      return Selected::Arrivals{};
    case Mode::Chat: {
      Selected yardmaster = Selected::Conversation{"yardmaster"};
      if (holds(o, yardmaster)) return yardmaster;
      if (o.empty()) return std::nullopt;
      return o.front();
    }
  }
  return std::nullopt;
}

Effects Model::open() {
  if (!selected) return {};
  const Selected& s = *selected;
  auto bead_read = [&](const std::string& name) -> Effects {
    if (beads.contains(name)) return {};
    return {Effect::Bead{name}};
  };
  if (const auto* d = s.as<Selected::Decision>()) return bead_read(d->bead);
  if (const auto* d = s.as<Selected::Decided>()) return bead_read(d->bead);
  if (const auto* b = s.as<Selected::Bead>()) return bead_read(b->name);
  if (s.is<Selected::Grants>()) {
    if (is_operator() && !no_grants) return read_grants(grants_unread);
    return {};
  }
  if (s.is<Selected::Teammates>()) {
    if (is_operator() && !no_teammates) return {Effect::Teammates{}};
    return {};
  }
  if (s.is<Selected::Pairing>()) {
    if (is_operator() && local && !no_pairing) return {Effect::Pairing{}};
    return {};
  }
  auto append = [](Effects& to, Effects more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  if (s.is<Selected::Conversation>()) {
    Effects out;
    for (const auto& source : sources(selected)) {
      if (!read_in.contains(source)) append(out, read(source));
    }
    append(out, ack());
    append(out, lookups());
    append(out, read_back());
    return out;
  }
  if (s.is<Selected::Yard>()) {
    Effects out;
    for (const auto& source : sources(selected)) {
      if (!read_in.contains(source)) out.push_back(Effect::Conversation{0, source});
    }
    append(out, ack());
    append(out, lookups());
    append(out, deliveries_wanted());
    return out;
  }
  return {};
}

Effects Model::select(const Selected& row) {
  if (!has_row(row)) return {};
  selected = row;
  notice.clear();
  opened();
  return open();
}

Effects Model::step_in(Mode m, std::int64_t step, const Zone* zone) {
  auto o = order_in(m, zone);
  if (o.empty()) return {};
  std::optional<Selected> anchor = selected;
  if (anchor && anchor->is<Selected::Bead>()) {
    anchor = Selected::Arrivals{};
    if (timetable_row) {
      if (const auto* l = timetable_row->as<Selected::Line>()) {
        if (std::any_of(flows.depots.begin(), flows.depots.end(),
                        [&](const auto& d) { return d.name == l->name; })) {
          anchor = *timetable_row;
        }
      } else if (timetable_row->is<Selected::NoLine>() && !flows.unassigned.empty()) {
        anchor = Selected::NoLine{};
      }
    }
  }
  std::int64_t n = static_cast<std::int64_t>(o.size());
  std::int64_t i = 0;
  if (anchor) {
    auto it = std::find(o.begin(), o.end(), *anchor);
    if (it != o.end()) i = it - o.begin();
  }
  std::int64_t next = ((i + step) % n + n) % n;
  return select(o[static_cast<std::size_t>(next)]);
}

Effects Model::reselect() {
  if (aside) return {};
  auto o = order_in(mode);
  if (selected && (holds(o, *selected) ||
                   (mode == Mode::Timetable && selected->is<Selected::Bead>()))) {
    return {};
  }
  std::optional<Selected> row;
  if (mode == Mode::Chat) {
    if (last_conversation && holds(o, Selected::Conversation{*last_conversation})) {
      row = Selected::Conversation{*last_conversation};
    } else if (!o.empty()) {
      row = o.front();
    }
  } else {
    row = row_in(mode, std::nullopt);
  }
  selected = std::move(row);
  opened();
  return open();
}

Effects Model::show(Mode m, const std::optional<Selected>& wanted) {
  mode = m;
  selected = row_in(m, wanted);
  notice.clear();
  opened();
  return open();
}

Effects Model::back_to(Mode m, const std::optional<Selected>& wanted, ViewFlags flags) {
  aside = false;
  mode = m;
  if (flags.show_decided) show_decided = true;
  if (flags.show_quiet) show_quiet = true;
  if (flags.departures) departures = true;
  selected = row_in(m, wanted);
  opened();
  return open();
}

std::vector<Row> Model::rows() const {
  auto out = crew_rows();
  auto linked = linked_rows();
  auto people = people_rows();
  out.insert(out.end(), std::make_move_iterator(linked.begin()), std::make_move_iterator(linked.end()));
  out.insert(out.end(), std::make_move_iterator(people.begin()), std::make_move_iterator(people.end()));
  return out;
}

std::optional<std::string> Model::folded(std::string_view name) const {
  auto it = trusted.find(std::string(name));
  if (it == trusted.end()) return std::nullopt;
  if (is_crew(it->second) || is_user(it->second)) return it->second;
  return std::nullopt;
}

std::optional<std::string> Model::row_of(std::string_view name) const {
  if (auto f = folded(name)) return f;
  if (is_crew(name) || is_user(name)) return std::string(name);
  if (party(parties, name)) return std::string(name);
  return std::nullopt;
}

std::uint64_t Model::rows_above(std::uint64_t k, const Zone& zone) const {
  if (!selected || !selected->is<Selected::Conversation>()) return 0;
  return rows_above_in(entries_of(selected, Time{}, zone), k);
}

std::uint64_t Model::rows_above_in(const std::vector<Entry>& entries, std::uint64_t k) {
  std::int64_t count = 0;
  for (const auto& e : entries) {
    if (e.seq < k) {
      count += 1 + (e.day ? 1 : 0) + (e.head ? 1 : 0);
      continue;
    }
    if (!e.head) count -= 1;
    if (!e.day && parse_time(e.at)) count -= 1;
    break;
  }
  // Below zero only when the first line reached is no group head: nothing lies above it.
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

bool Model::answered() const {
  if (!selected) return false;
  for (const auto& s : sources(selected)) {
    if (!read_in.contains(s)) return false;
  }
  return true;
}

std::optional<std::string> Model::answer_in(const api::Event& e, std::string_view p) const {
  if (e.kind != "mail" || !e.text("to_peer").empty()) return std::nullopt;
  auto [from_me, to_me] = mail_sides(e);
  if (!to_me || from_me) return std::nullopt;
  auto srcs = sources(Selected::Conversation{std::string(p)});
  if (std::find(srcs.begin(), srcs.end(), e.actor) == srcs.end()) return std::nullopt;
  return e.text("text");
}

}  // namespace model
