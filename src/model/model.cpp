#include "model/model.h"

#include <algorithm>

namespace model {

// ---- Building ----

Model Model::of(State s, ViewFlags flags) {
  Model m;
  m.parties = model::parties(s.peers);
  m.trusted = model::trusted(s.peers);
  m.who = std::move(s.who);
  m.crew = std::move(s.crew);
  m.arrivals = std::move(s.arrivals);
  m.flows = std::move(s.flows);
  m.operator_ = std::move(s.operator_);
  m.grants = std::move(s.grants);
  m.teammates = std::move(s.teammates);
  m.pairing = std::move(s.pairing);
  m.telemetry = std::move(s.telemetry);
  m.telemetry_notice = std::move(s.telemetry_error);
  m.notifications = std::move(s.notifications);
  m.open_asks = std::move(s.asks.open);
  m.decided = std::move(s.asks.decided);
  m.head = s.head;
  m.acked_through = s.acked;
  m.ack_asked = s.acked;
  m.no_arrivals = s.no_arrivals;
  m.no_flows = s.no_flows;
  m.no_grants = s.no_grants;
  m.no_teammates = s.no_teammates;
  m.local = s.local;
  m.no_pairing = s.no_pairing;
  m.grants_unread = s.grants_unread;
  m.screens_off = s.screens_off;
  m.no_telemetry = s.no_telemetry;
  m.show_decided = flags.show_decided;
  m.show_quiet = flags.show_quiet;
  m.departures = flags.departures;
  m.set_users(s.users);
  for (const auto& letter : s.letters) {
    if (letter.read || letter.seq <= m.acked_through) continue;
    m.waiting[letter.seq] = Waiting{letter.from, false};
  }
  return m;
}

Model Model::new_aside(State state) {
  Model m = of(std::move(state), {});
  m.aside = true;
  return m;
}

// ---- People and parties ----

std::vector<Party> parties(const std::vector<api::Peer>& peers) {
  std::vector<Party> out;
  for (const auto& peer : peers) {
    if (!peer.said) continue;
    bool sends = std::find(peer.send.begin(), peer.send.end(), "mail") != peer.send.end();
    for (const auto& entry : peer.said->roster) {
      out.push_back(Party{entry.name, peer.name, entry.role, entry.kind == "user", sends, entry.mail});
    }
  }
  return out;
}

std::map<std::string, std::string> trusted(const std::vector<api::Peer>& peers) {
  std::map<std::string, std::string> out;
  for (const auto& peer : peers) {
    for (const auto& [alias, name] : peer.trust) out[alias + "@" + peer.name] = name;
  }
  return out;
}

void Model::set_users(const std::vector<api::User>& list) {
  users.clear();
  for (const auto& u : list) users.push_back(u.name);
  if (!who.empty() && std::find(users.begin(), users.end(), who) == users.end()) {
    users.push_back(who);
  }
}

bool Model::is_operator() const { return !who.empty() && who == operator_; }

bool Model::is_crew(std::string_view name) const {
  return std::any_of(crew.begin(), crew.end(), [&](const auto& c) { return c.name == name; });
}

bool Model::is_user(std::string_view name) const {
  return std::find(users.begin(), users.end(), name) != users.end();
}

bool Model::own(std::string_view writer, const std::optional<Selected>& selection) const {
  if (selection) {
    if (const auto* c = selection->as<Selected::Conversation>(); c && c->name == who) {
      return writer == who;
    }
  }
  if (writer == who) return true;
  auto it = trusted.find(std::string(writer));
  return it != trusted.end() && it->second == who;
}

const Party* Model::party(const std::vector<Party>& list, std::string_view address) {
  for (const auto& p : list) {
    if (p.name.size() + 1 + p.yard.size() == address.size() && address == p.address()) return &p;
  }
  return nullptr;
}

std::vector<std::string> Model::sources(const std::optional<Selected>& selection) const {
  std::vector<std::string> out;
  if (!selection) return out;
  if (const auto* c = selection->as<Selected::Conversation>()) {
    out.push_back(c->name);
    for (const auto& [alias, name] : trusted) {
      (void)name;
      if (auto f = folded(alias); f && *f == c->name) out.push_back(alias);
    }
    return out;
  }
  if (selection->is<Selected::Yard>()) {
    RowMemo row(*this);
    if (!row("yard")) out.push_back("yard");
    std::vector<std::string> others;
    auto consider = [&](const std::string& name) {
      if (name == "yard" || row(name)) return;
      others.push_back(name);
    };
    for (const auto& [seq, w] : waiting) {
      (void)seq;
      consider(w.from.name());
    }
    for (const auto& [source, letters] : mail) {
      (void)letters;
      consider(source);
    }
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    out.insert(out.end(), others.begin(), others.end());
  }
  return out;
}

std::uint64_t Model::horizon(const std::optional<Selected>& selection) const {
  std::uint64_t h = 0;
  for (const auto& s : sources(selection)) {
    if (!older.contains(s)) continue;
    auto it = mail.find(s);
    if (it == mail.end() || it->second.empty()) continue;
    h = std::max(h, it->second.front().seq);
  }
  return h;
}

std::uint8_t Model::top() const {
  if (!selected || !selected->is<Selected::Conversation>()) return 0;
  auto srcs = sources(selected);
  if (srcs.empty()) return 2;
  bool all_in = true;
  for (const auto& s : srcs) {
    if (older.contains(s)) return 1;
    if (!read_in.contains(s)) all_in = false;
  }
  return all_in ? 2 : 0;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> Model::span() const {
  if (!selected || !selected->is<Selected::Conversation>()) return std::nullopt;
  auto list = letters(selected);
  if (list.empty()) return std::nullopt;
  return std::pair{list.front()->seq, list.back()->seq};
}

const api::Run* Model::run(std::string_view bead, std::uint64_t ask) const {
  if (const auto* a = open_ask(bead, ask)) return a->run ? &*a->run : nullptr;
  if (const auto* d = decided_ask(bead, ask)) return d->run ? &*d->run : nullptr;
  return nullptr;
}

std::vector<std::string> Model::people() const {
  std::vector<std::string> out;
  for (const auto& u : users) {
    if (!is_crew(u)) out.push_back(u);
  }
  return out;
}

// ---- Read results ----

Effects Model::on_users(const std::vector<api::User>& list) {
  auto before = sources(selected);
  set_users(list);
  return regroup(before);
}

Effects Model::linked(const std::vector<api::Peer>& peers) {
  auto before = sources(selected);
  parties = model::parties(peers);
  trusted = model::trusted(peers);
  return regroup(before);
}

Effects Model::regroup(const std::vector<std::string>& before) {
  if (selected) {
    if (const auto* c = selected->as<Selected::Conversation>()) {
      if (auto f = folded(c->name); f && *f != c->name) selected = Selected::Conversation{*f};
    }
  }
  Effects effects = reselect();
  if (!effects.empty()) return effects;
  if (sources(selected) != before) {
    opened();
    return open();
  }
  return {};
}

Effects Model::listed(std::uint64_t read_head, std::vector<api::CrewMember> fresh) {
  for (auto& member : fresh) {
    if (member.state != "running") continue;
    auto seq = status_seqs.find(member.name);
    if (seq == status_seqs.end() || seq->second <= read_head) continue;
    auto old = std::find_if(crew.begin(), crew.end(),
                            [&](const auto& c) { return c.name == member.name; });
    if (old != crew.end()) member.status = old->status;
  }
  crew = std::move(fresh);
  return reselect();
}

void Model::on_arrivals(api::Arrivals board) {
  arrivals = std::move(board.rows);
  no_arrivals = false;
}

void Model::arrivals_failed(const Failure& e) {
  if (unknown_call(e)) {
    arrivals.clear();
    no_arrivals = true;
    return;
  }
  notice = "the arrivals could not be read: " + e.sentence;
}

Effects Model::flows_failed(const Failure& e) {
  if (unknown_call(e)) {
    flows = api::Flows{};
    no_flows = true;
    return reselect();
  }
  notice = "the flows could not be read: " + e.sentence;
  return {};
}

Effects Model::on_flows(api::Flows fresh) {
  flows = std::move(fresh);
  return reselect();
}

// ---- Rows ----

std::vector<Row> Model::crew_rows() const {
  std::vector<Row> out;
  auto unseen = unseen_by_row();
  for (const auto& c : crew) {
    std::string word;
    Tone tone = Tone::NotRunning;
    if (c.state == "running") {
      if (c.login_screen) {
        word = "not logged in", tone = Tone::Blocked;
      } else if (c.status == "idle") {
        word = "idle", tone = Tone::Idle;
      } else if (c.status == "working") {
        word = "working", tone = Tone::Working;
      } else if (c.status == "blocked") {
        word = "blocked", tone = Tone::Blocked;
      } else {
        word = "running", tone = Tone::Working;
      }
    } else if (c.state == "failed") {
      word = "failed to start", tone = Tone::FailedToStart;
    } else {
      word = "not running", tone = Tone::NotRunning;
    }
    out.push_back(row_with(c.name, std::move(word), tone, unseen));
  }
  return out;
}

std::vector<Row> Model::people_rows() const {
  std::vector<Row> out;
  auto unseen = unseen_by_row();
  for (const auto& name : people()) {
    out.push_back(row_with(name, name == who ? "you, notes to self" : "person", std::nullopt, unseen));
  }
  return out;
}

std::vector<Row> Model::linked_rows() const {
  std::vector<Row> out;
  auto unseen = unseen_by_row();
  for (const auto& p : parties) {
    std::string address = p.address();
    if (auto f = folded(address); f && *f != address) continue;
    std::string word = p.user ? "person" : "crew member";
    if (!p.role.empty()) word += ": " + plain(p.role);
    out.push_back(row_with(std::move(address), std::move(word), std::nullopt, unseen));
  }
  return out;
}

Row Model::yard_row() const {
  Row r;
  r.name = "yard";
  r.word = "notifications";
  RowMemo row(*this);
  for (const auto& [seq, w] : waiting) {
    (void)seq;
    if (!w.seen && !row(w.from.name())) ++r.unread;
  }
  for (const auto& n : notifications) {
    if (!n.read) ++r.unread;
  }
  r.selected = selected && selected->is<Selected::Yard>();
  return r;
}

namespace {

bool has_line(const api::Flows& flows, std::string_view name) {
  return std::any_of(flows.depots.begin(), flows.depots.end(),
                     [&](const auto& d) { return d.name == name; });
}

std::string in_transit(std::uint64_t n, std::string_view none) {
  return n == 0 ? std::string(none) : std::to_string(n) + " in transit";
}

}  // namespace

Row Model::line_row(const api::FlowDepot& line) const {
  Row r;
  r.name = line.name;
  r.word = in_transit(line.travelling, "nothing in transit");
  if (selected) {
    if (const auto* l = selected->as<Selected::Line>()) {
      r.selected = l->name == line.name;
    } else if (selected->is<Selected::Bead>() && timetable_row) {
      if (const auto* t = timetable_row->as<Selected::Line>()) {
        r.selected = t->name == line.name && has_line(flows, t->name);
      }
    }
  }
  return r;
}

std::vector<Row> Model::line_rows() const {
  std::vector<Row> out;
  for (const auto& d : flows.depots) out.push_back(line_row(d));
  return out;
}

std::vector<Row> Model::quiet_rows() const {
  std::vector<Row> out;
  for (const auto& d : flows.depots) {
    if (d.travelling == 0) out.push_back(line_row(d));
  }
  return out;
}

std::vector<Row> Model::active_line_rows() const {
  std::vector<Row> out;
  for (const auto& d : flows.depots) {
    if (d.travelling > 0) out.push_back(line_row(d));
  }
  return out;
}

std::optional<Row> Model::no_line_row() const {
  if (flows.unassigned.empty()) return std::nullopt;
  Row r;
  r.name = "No line";
  r.word = std::to_string(flows.unassigned.size()) + " in transit";
  if (selected) {
    r.selected = selected->is<Selected::NoLine>() ||
                 (selected->is<Selected::Bead>() && timetable_row &&
                  timetable_row->is<Selected::NoLine>());
  }
  return r;
}

Row Model::arrivals_row() const {
  Row r;
  r.name = "arrivals";
  r.word = in_transit(flows.travelling, "none in transit");
  if (selected) {
    if (selected->is<Selected::Arrivals>()) {
      r.selected = true;
    } else if (selected->is<Selected::Bead>()) {
      bool on_line = false;
      if (timetable_row) {
        if (const auto* t = timetable_row->as<Selected::Line>()) on_line = has_line(flows, t->name);
        if (timetable_row->is<Selected::NoLine>() && !flows.unassigned.empty()) on_line = true;
      }
      r.selected = !on_line;
    }
  }
  return r;
}

// ---- Opening ----

void Model::opened() {
  see();
  if (!selected) return;
  if (const auto* c = selected->as<Selected::Conversation>()) last_conversation = c->name;
  if (selected->is<Selected::Arrivals>() || selected->is<Selected::Line>() ||
      selected->is<Selected::NoLine>()) {
    timetable_row = selected;
  }
}

void Model::see() {
  if (!selected) return;
  std::uint64_t h = horizon(selected);
  const auto* conversation = selected->as<Selected::Conversation>();
  bool yard = selected->is<Selected::Yard>();
  if (!conversation && !yard) return;
  RowMemo row(*this);
  for (auto& [seq, w] : waiting) {
    if (w.seen || !read_in.contains(w.from.name()) || seq < h) continue;
    const auto& r = row(w.from.name());
    if (yard ? !r : (r && *r == conversation->name)) w.seen = true;
  }
}

// ---- Beads ----

void Model::each_known_bead(const std::function<void(const std::string&)>& f) const {
  for (const auto& a : open_asks) f(a.bead);
  for (const auto& d : decided) f(d.bead);
  for (const auto& a : arrivals) f(a.bead);
  for (const auto& line : flows.depots) {
    for (const auto& fl : line.flows) {
      for (const auto& stage : fl.stages) {
        for (const auto& b : stage.beads) f(b.bead);
      }
    }
    for (const auto& b : line.elsewhere) f(b.bead);
  }
  for (const auto& b : flows.unassigned) f(b.bead);
  for (const auto& [name, bead] : beads) {
    (void)bead;
    f(name);
  }
  for (const auto& [name, found] : looked) {
    if (found) f(name);
  }
}

std::unordered_set<std::string> Model::known_beads() const {
  std::unordered_set<std::string> out;
  each_known_bead([&](const std::string& name) { out.insert(name); });
  return out;
}

// Every name met is among the context's, and as many of the context's are met as it has:
// the two sets are one. Each look marks the names it meets, so none is counted twice.
bool Model::knows_just(EntryContext& context) const {
  const std::uint64_t look = ++context.looks;
  std::size_t met = 0;
  bool all = true;
  each_known_bead([&](const std::string& name) {
    if (!all) return;
    auto kept = context.known.find(name);
    if (kept == context.known.end()) {
      all = false;
    } else if (kept->second != look) {
      kept->second = look;
      ++met;
    }
  });
  return all && met == context.known.size();
}

bool foreign_bead(std::string_view name) { return name.find('@') != std::string_view::npos; }

Effects Model::read_bead(std::string_view name) {
  bead_shown = std::string(name);
  if (beads.contains(*bead_shown)) return {};
  return {Effect::Bead{std::string(name)}};
}

void Model::timetable_seeded(const std::vector<std::string>& ids, std::uint64_t through) {
  if (through <= timetable_stamp) return;
  if (!aside && mode == Mode::Timetable) {
    timetable_stamp = through;
    return;
  }
  unseen_beads.insert(ids.begin(), ids.end());
}

std::vector<std::string> named_beads(const std::vector<markdown::Block>& blocks) {
  std::vector<std::string> out;
  for (const auto& b : blocks) {
    for (auto& r : sel::refs(b.text)) {
      if (r.form == sel::Ref::Form::Bead) out.push_back(std::move(r.bead));
    }
  }
  return out;
}

}  // namespace model
