// The yard's standing grants in words: their order, the summary, holders, when and how each
// call was given, the command that revokes a call, and the warnings of weighty calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/records.h"
#include "model/time.h"

namespace model {

// "read" or "update": the grant's own word for the call when it is one of them, else by
// the call's name.
std::string_view grant_call_kind(const api::SourceGrant& g, const std::string& call);

std::vector<const api::SourceGrant*> ordered_grants(const std::vector<api::SourceGrant>& grants);
std::string grant_summary(const std::vector<api::SourceGrant>& grants);
std::string grant_holder(const api::SourceGrant& g);
// "%-d %b %H:%M" in the zone; empty when the text is no RFC 3339 time.
std::string grant_time(std::string_view text, const Zone& zone);
// (when, how) of one call.
std::pair<std::string, std::string> grant_given(const api::GrantGiven* given, const Zone& zone);
std::string grant_revoke(const std::string& source, const std::string& call, const api::SourceGrant& g);
std::vector<std::string> grant_weight_lines(const std::string& source, const std::string& call,
                                            const api::SourceGrant& g);
std::vector<std::string> grant_unkept(const std::vector<api::SourceGrant>& grants, const Zone& zone);

}  // namespace model
