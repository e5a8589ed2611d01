#include "model/teammates.h"

#include "json/json.h"
#include "model/said.h"
#include "model/grants.h"
#include "model/model.h"
#include "model/text.h"

namespace model {

std::string teammate_state(const api::Teammate& t, const Zone& zone) {
  if (t.devices.empty()) return "waiting";
  std::vector<std::string> parts;
  for (const api::TeammateDevice& d : t.devices) {
    std::string part = plain(d.name);
    std::string used = grant_time(d.last_used, zone);
    if (!used.empty()) part += ", last used " + used;
    parts.push_back(std::move(part));
  }
  return "paired: " + join(parts, ", ");
}

std::string teammate_invited(const api::Teammate& t, const Zone& zone) {
  std::string b = plain(t.invited_by);
  std::string when = grant_time(t.invited_at, zone);
  if (!b.empty() && !when.empty()) return "invited by " + b + ", " + when;
  if (!b.empty()) return "invited by " + b;
  if (!when.empty()) return "invited " + when;
  return "invite not kept";
}

std::string teammates_summary(const std::vector<api::Teammate>& teammates) {
  std::size_t paired = 0;
  for (const api::Teammate& t : teammates)
    if (!t.devices.empty()) ++paired;
  std::size_t n = teammates.size();
  std::string count = n == 1 ? std::string("1 teammate") : std::to_string(n) + " teammates";
  return count + ": " + std::to_string(paired) + " paired, " + std::to_string(n - paired) + " waiting.";
}

std::string uninvited_line(const std::string& name, const api::Uninvited& u) {
  return "removal of " + plain(name) + " filed on " + plain(u.bead) + " ask " + std::to_string(u.ask);
}

bool telemetry_over_the_link(const Failure& e) {
  return refusal_begins(e, "the telemetry switch is not read over the link") ||
         refusal_begins(e, "the telemetry switch is not changed over the link");
}

std::string telemetry_state(const api::TelemetryPreview& p) {
  if (p.telemetry == "on") {
    if (!p.since.empty()) return "on (since " + plain(p.since) + ")";
    return "on";
  }
  return "off \u2014 nothing is sent";
}

std::optional<std::string> telemetry_payload(const api::TelemetryPreview& p) {
  if (!p.request) return std::nullopt;
  return json::pretty(*p.request);
}

std::string telemetry_no_batch(const std::string& reason) {
  if (reason == "attempted") return "no batch available until the next UTC day";
  if (reason == "empty") return "no batch available: nothing to send";
  if (reason == "off") return "no batch available until telemetry is enabled";
  return "no batch available: no install id (run shuntr telemetry on again)";
}

std::string telemetry_next_request(const api::TelemetryPreview& p) {
  std::string d;
  if (p.source_days.empty()) {
    d = "no eligible source days";
  } else if (p.source_days.size() == 1) {
    d = "source day " + plain(p.source_days.front());
  } else {
    d = "source days " + plain(p.source_days.front()) + ".." + plain(p.source_days.back());
  }
  return "sending day " + plain(p.sending_day) + " (UTC); " + d;
}

void Model::on_teammates(std::vector<api::Teammate> fresh) {
  teammates = std::move(fresh);
  no_teammates = false;
}

void Model::teammates_failed(const Failure& e) {
  if (refusal_begins(e, "no such method")) {
    teammates.clear();
    no_teammates = true;
  } else {
    notice = "the teammates could not be read: " + error_words(e);
  }
}

bool Model::pair_offered() const { return !operator_.empty() && operator_ == who && local; }

void Model::pairing_failed(const Failure& e) {
  if (refusal_begins(e, "no such method")) {
    pairing.reset();
    no_pairing = true;
  } else {
    notice = "the pairing could not be read: " + error_words(e);
  }
}

Effects Model::pairing_open_failed(const Failure& e) {
  switch (outcome_of(e)) {
    case Outcome::Open:
      pairing_notice = "the yard did not answer; read the pairing again";
      return {Effect::Pairing{}};
    case Outcome::NothingSent:
      pairing_notice = "the yard did not answer; nothing was opened. Open it again.";
      return {};
    case Outcome::Refused:
      break;
  }
  pairing_notice = "not opened: " + error_words(e);
  return {};
}

Effects Model::pairing_close_failed(const Failure& e) {
  switch (outcome_of(e)) {
    case Outcome::Open:
      pairing_notice = "the yard did not answer; read the pairing again";
      return {Effect::Pairing{}};
    case Outcome::NothingSent:
      pairing_notice = "the yard did not answer; nothing was ended. End it again.";
      return {};
    case Outcome::Refused:
      break;
  }
  pairing_notice = "not ended: " + error_words(e);
  return {};
}

Effects Model::read_telemetry(bool off) {
  if (off) return {};
  return {Effect::Telemetry{}};
}

void Model::telemetry_failed(const Failure& e) {
  if (refusal_begins(e, "no such method") || telemetry_over_the_link(e)) {
    telemetry.reset();
    telemetry_notice.reset();
    no_telemetry = true;
    return;
  }
  telemetry.reset();
  telemetry_notice = "the telemetry switch could not be read: " + error_words(e);
}

bool Model::telemetry_set_refused(const Failure& e) {
  if (refusal_begins(e, "no such method") || telemetry_over_the_link(e)) {
    telemetry.reset();
    telemetry_notice.reset();
    no_telemetry = true;
    return true;
  }
  if (refusal_begins(e, "the telemetry switch is taken over https only")) {
    telemetry_refused = true;
    return true;
  }
  return false;
}

}  // namespace model
