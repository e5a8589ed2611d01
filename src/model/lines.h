// The word forms made from one record: setups, approvals, given secrets, files not taken,
// a crew member's state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/records.h"

namespace model {

// Whom a setup grants to: "crew {}" or "group {}" for each, joined "a, b and c".
std::string setup_grantees(const std::vector<api::SetupGrantee>& to);
// "shuntr pack apply {}, the account {}, and the preset's grants to {}".
std::string setup_summary(const api::Setup& setup);
// The outcome line of an approved setup.
std::string setup_state(const api::DecidedAsk& ask, const api::Setup& setup, const api::Ran& ran);
// The line after a setup was approved.
std::string setup_approved_line(const api::Setup& setup, const api::SetupApproved& answer);
// The terminal command that answers a setup ask on the yard's machine. The bead's name is
// quoted when it is not a safe word, so that a yard's name cannot change the command.
std::string setup_approve_command(std::string_view bead, std::uint64_t ask, const api::Setup& setup);

// The line after an approval.
std::string approved_line(const api::Approved& answer);
// The line after a secret was given.
std::string given_line(const api::Given& answer);

// The line of a file the yard did not take.
std::string not_taken(const api::BlobRef& file);
// Appends the file's hash when it is an image the yard took.
void push_image(std::vector<std::string>& hashes, const api::BlobRef& file);

// The design document line of a bead record: its body, then its notes' texts.
std::optional<std::string> design_doc(const api::Bead& bead);

// A crew member's state in words.
std::string state_of(const api::CrewMember& member);

// The delivery words of the operator's own letter to a crew member, by the member's state.
// The commands they give name the member quoted when the name is not a safe word, so that a
// name the yard supplies cannot change the command.
std::string sent_to_crew(const api::CrewMember& member);

}  // namespace model
