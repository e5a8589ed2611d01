// Teammates, the phone pairing and the yard's telemetry switch, in words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/failure.h"
#include "api/records.h"
#include "model/time.h"

namespace model {

std::string teammate_state(const api::Teammate& t, const Zone& zone);
std::string teammate_invited(const api::Teammate& t, const Zone& zone);
std::string teammates_summary(const std::vector<api::Teammate>& teammates);
std::string uninvited_line(const std::string& name, const api::Uninvited& u);

// A refusal saying the switch is not read or not changed over this link.
bool telemetry_over_the_link(const Failure& e);
inline bool telemetry_over_the_link(const api::Error& e) { return telemetry_over_the_link(failure_of(e)); }
std::string telemetry_state(const api::TelemetryPreview& p);
std::optional<std::string> telemetry_payload(const api::TelemetryPreview& p);
std::string telemetry_no_batch(const std::string& reason);
std::string telemetry_next_request(const api::TelemetryPreview& p);

}  // namespace model
