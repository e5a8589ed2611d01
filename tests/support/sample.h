// A sample yard, built without sockets: beads in flows with depots and stages, open asks of
// every kind, decided asks, conversations with reactions and pictures, crew, users,
// teammates, grants, notices and telemetry. As the JSON each call answers and as records.
// As in a yard, letters and events are numbered in one sequence: a letter's number is the
// number of the event that brought it, and the sample's events come after its letters.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "api/records.h"
#include "json/json.h"
#include "util/result.h"

namespace support {

struct SampleRecords {
  api::Settings settings;
  std::vector<api::CrewMember> crew;
  std::vector<api::User> users;
  std::vector<api::Teammate> teammates;
  std::vector<api::Peer> peers;
  std::vector<api::SourceGrant> grants;
  api::Asks asks;
  api::Arrivals arrivals;
  api::Flows flows;
  api::Inbox inbox;
  api::Notifications notifications;
  api::TelemetryPreview telemetry;
  std::vector<api::Bead> beads;
  // Letters by the other party of the operator's conversation.
  std::map<std::string, std::vector<api::Letter>> conversations;
  std::vector<api::Event> events;
};

struct SampleYard {
  std::string operator_name;  // the operator, who is also the login name to use
  std::uint64_t head = 0;     // the newest event's sequence number, after every letter's
  // The result each call of no arguments answers, by its kind (Settings, Crew, Users,
  // Teammates, Peers, SourceGrants, Arrivals, Flows, TelemetryShow).
  std::map<std::string, json::Value> results;
  json::Value asks;           // UserAsks of the operator
  json::Value inbox;          // UserInbox of the operator
  json::Value notifications;  // UserNotifications of the operator
  std::map<std::string, json::Value> beads;          // Bead, by id
  std::map<std::string, json::Value> conversations;  // letters by the other party
  std::map<std::string, json::Value> users;          // GetUser, by name
  std::map<std::string, std::string> blobs;          // stored files (pictures), by hash
  std::vector<json::Value> events;                   // the stream so far, oldest first

  // The same read into the records, as the client would; the error names what did not read.
  util::Result<SampleRecords> records() const;
};

// About 30 beads in 3 flows, 12 open asks, 5 conversations of some 200 letters, an inbox of
// the newest 40 letters to the operator; `large` scales it to 2,000 beads, 500 asks and
// 5,000 letters, its inbox holding every letter to the operator (3,333, 476 unread).
SampleYard sample_yard(bool large);

// A new event of the sample's kinds with the given sequence number (the program adds a
// few a minute to a running sample yard).
json::Value sample_event(std::uint64_t seq, std::uint64_t n);

// The same as a running yard writes it, in the words the window reads: a crew member's
// status as "crew_status", and mail to the operator marked for the operator.
json::Value live_event(std::uint64_t seq, std::uint64_t n);

}  // namespace support
