#include "model/grants.h"

#include <algorithm>
#include <set>

#include "model/said.h"
#include "model/model.h"
#include "model/text.h"
#include "model/words.h"

namespace model {

namespace {

std::string counted(std::uint64_t k, std::string_view one, std::string_view many) {
  if (k == 1) return "1 " + std::string(one);
  return std::to_string(k) + " " + std::string(many);
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string_view grant_call_kind(const api::SourceGrant& g, const std::string& call) {
  if (auto it = g.kinds.find(call); it != g.kinds.end()) {
    if (it->second == "read") return "read";
    if (it->second == "update") return "update";
  }
  return call == "read" ? "read" : "update";
}

std::vector<const api::SourceGrant*> ordered_grants(const std::vector<api::SourceGrant>& grants) {
  std::vector<const api::SourceGrant*> out;
  out.reserve(grants.size());
  for (const api::SourceGrant& g : grants) out.push_back(&g);
  std::stable_sort(out.begin(), out.end(), [](const api::SourceGrant* a, const api::SourceGrant* b) {
    return std::tie(a->source, a->crew, a->group, a->as) < std::tie(b->source, b->crew, b->group, b->as);
  });
  return out;
}

std::string grant_summary(const std::vector<api::SourceGrant>& grants) {
  std::uint64_t n = 0, u = 0, a = 0;
  std::set<std::string> sources;
  std::set<std::pair<std::string, std::string>> holders;
  for (const api::SourceGrant& g : grants) {
    n += g.calls.size();
    sources.insert(g.source);
    holders.insert({g.group, g.crew});
    for (const std::string& c : g.calls)
      if (grant_call_kind(g, c) == "update") ++u;
    if (!g.as.empty()) a += g.calls.size();
  }
  return counted(n, "call", "calls") + " granted of " + counted(sources.size(), "source", "sources") +
         " to " + counted(holders.size(), "holder", "holders") + ": " + std::to_string(u) +
         " may change something outside the yard, " + counted(a, "call", "calls") + " as a user.";
}

std::string grant_holder(const api::SourceGrant& g) {
  std::string who = !g.crew.empty() ? "crew member " + plain(g.crew) : "group " + plain(g.group);
  if (!g.as.empty()) who += " as " + plain(g.as);
  return who;
}

std::string grant_time(std::string_view text, const Zone& zone) {
  using namespace std::chrono;
  auto t = parse_time(text);
  if (!t) return "";
  auto local = zone.local(*t);
  auto day = floor<days>(local);
  year_month_day ymd{day};
  hh_mm_ss<nanoseconds> hms{local - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%u %s %02d:%02d", static_cast<unsigned>(ymd.day()),
                kMonths[static_cast<unsigned>(ymd.month()) - 1], static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()));
  return buf;
}

std::pair<std::string, std::string> grant_given(const api::GrantGiven* given, const Zone& zone) {
  if (given == nullptr) return {"not kept", "-"};
  std::string how = plain(given->by);
  if (!given->bead.empty()) {
    how += ", on " + plain(given->bead) + " ask " + std::to_string(given->ask) + " asked by " +
           (given->asker.empty() ? std::string("unknown") : plain(given->asker));
  }
  return {grant_time(given->at, zone), how};
}

std::string grant_revoke(const std::string& source, const std::string& call, const api::SourceGrant& g) {
  auto fine = [](const std::string& v) { return v.empty() || safe_word(v); };
  if (fine(source) && fine(call) && fine(g.group) && fine(g.crew) && fine(g.as)) {
    std::string out = "shuntr source revoke " + source + " " + call;
    if (!g.crew.empty()) {
      out += " --crew " + g.crew;
    } else if (!g.group.empty()) {
      out += " --group " + g.group;
    }
    if (!g.as.empty()) out += " --as " + g.as;
    return out;
  }
  std::vector<std::string> words = {"shuntr", "source", "revoke"};
  if (!g.crew.empty()) {
    words.push_back("--crew=" + shell_word(g.crew));
  } else if (!g.group.empty()) {
    words.push_back("--group=" + shell_word(g.group));
  }
  if (!g.as.empty()) words.push_back("--as=" + shell_word(g.as));
  words.push_back("--");
  words.push_back(shell_word(source));
  words.push_back(shell_word(call));
  return join(words, " ");
}

std::vector<std::string> grant_weight_lines(const std::string& source, const std::string& call,
                                            const api::SourceGrant& g) {
  std::vector<std::string> out;
  if (grant_call_kind(g, call) == "update") {
    out.push_back(weight_line("outside", "lets the yard change something outside it: " + grant_holder(g) +
                                             " may call " + plain(call) + " of " + plain(source) +
                                             " (an update)"));
  }
  if (!g.as.empty())
    out.push_back(weight_line("as-user", "lets calls or words count as a person's: as " + plain(g.as)));
  return out;
}

std::vector<std::string> grant_unkept(const std::vector<api::SourceGrant>& grants, const Zone& zone) {
  std::vector<std::string> out;
  for (const api::SourceGrant& g : grants) {
    if (g.calls.empty()) continue;
    bool unkept = std::any_of(g.calls.begin(), g.calls.end(),
                              [&](const std::string& c) { return g.given.find(c) == g.given.end(); });
    if (!unkept) continue;
    out.push_back(plain(g.source) + " to " + grant_holder(g) +
                  ": granted before its history was kept; the record last gained a call " +
                  grant_time(g.at, zone) + " by " + plain(g.by) + ".");
  }
  return out;
}

void Model::on_grants(std::vector<api::SourceGrant> fresh) {
  grants = std::move(fresh);
  no_grants = false;
  grants_unread = false;
}

void Model::grants_failed(const Failure& e) {
  if (refusal_begins(e, "no such method")) {
    grants.clear();
    no_grants = true;
  } else if (refusal_begins(e, "the operator's grant list is not read over the link")) {
    grants.clear();
    grants_unread = true;
  } else {
    notice = "the grants could not be read: " + error_words(e);
  }
}

Effects Model::read_grants(bool unread) const {
  if (unread) return {};
  return {Effect::Grants{}};
}

}  // namespace model
