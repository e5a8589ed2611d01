// One yard's request client: the route to the yard and every call of the catalogue.
// Every operation blocks its caller; each request opens and closes its own connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/error.h"
#include "api/http.h"
#include "api/pairing.h"
#include "api/read.h"
#include "api/records.h"
#include "api/reply.h"
#include "api/stream.h"
#include "api/way.h"
#include "json/document.h"
#include "json/json.h"
#include "util/result.h"

namespace api {

// A name and a value given for a secret or a setup, in the operator's order.
using Values = std::vector<std::pair<std::string, std::string>>;

// One page of a conversation going back in time.
struct Page {
  std::vector<Letter> letters;
  bool more = false;  // the yard holds older letters than these
};

// Whether a call kind only reads and is safe to repeat.
bool safe_kind(std::string_view kind) noexcept;

// The limits of a client's exchanges; the defaults are the product's.
struct Timing {
  Millis connect{10000};
  Millis write{30000};
  Millis read{30000};            // a call's wait for its answer
  Millis repeat{100};            // before a timed-out GET is sent once more
  Millis replacing{30000};       // how long a yard that is replacing its program is waited out
  Millis replacing_pause{100};   // between the attempts of that wait
};

class Client {
 public:
  explicit Client(Way way, Timing timing = {});
  // A yard reached at an address; a session token only for a hosted yard behind an edge.
  static Client remote_hosted(Address address, std::string device_token,
                              std::optional<std::string> session_token, std::string edge_yard);

  const Way& way() const { return way_; }
  const Timing& timing() const { return timing_; }

  // One request along the route; the answer's body is the caller's to read. A 401 ends
  // the exchange with what it means. Every failure is logged.
  util::Result<Answer, Error> send_once(std::string_view method, std::string_view path,
                                        std::string_view header_lines, std::string_view body,
                                        Millis read_timeout, bool retrying) const;
  // send_once, with one more try of a GET that ran out of time.
  util::Result<Answer, Error> send(std::string_view method, std::string_view path,
                                   std::string_view header_lines, std::string_view body,
                                   Millis read_timeout, bool retrying) const;

  // One call: POST "/call/{kind}" with the body, its envelope read; a yard that is
  // replacing its program is waited out.
  util::Result<Reply, Error> reply(std::string_view kind, const json::Value& body) const;
  // A call whose result is read as the record T.
  template <class T>
  util::Result<T, Error> answer(std::string_view kind, const json::Value& body) const {
    return reply(kind, body).and_then([kind](const Reply& r) { return read_result<T>(kind, r.result); });
  }

  // The event stream after a sequence number.
  util::Result<Events, Error> events(std::uint64_t after, Millis read_timeout) const;

  // Reads.
  util::Result<std::uint64_t, Error> head() const;
  util::Result<Settings, Error> settings() const;
  util::Result<std::vector<CrewMember>, Error> crew() const;
  util::Result<std::vector<User>, Error> users() const;
  util::Result<User, Error> get_user(std::string_view name) const;
  util::Result<std::vector<Teammate>, Error> teammates() const;
  util::Result<std::vector<Peer>, Error> peers() const;
  util::Result<std::vector<SourceGrant>, Error> source_grants() const;
  util::Result<Asks, Error> user_asks(std::string_view name) const;
  util::Result<Bead, Error> bead(std::string_view id) const;
  util::Result<Arrivals, Error> arrivals() const;
  util::Result<Flows, Error> flows() const;
  util::Result<Inbox, Error> user_inbox(std::string_view name, std::uint64_t limit) const;
  util::Result<Notifications, Error> user_notifications(std::string_view name, std::uint64_t limit) const;
  util::Result<std::vector<Letter>, Error> conversation(std::string_view a, std::string_view b,
                                                        std::uint64_t after) const;
  util::Result<Page, Error> conversation_page(std::string_view a, std::string_view b, std::uint64_t limit,
                                              std::uint64_t before) const;
  util::Result<std::vector<BlobRef>, Error> delivery_files(std::uint64_t seq) const;
  util::Result<TelemetryPreview, Error> telemetry_show() const;
  util::Result<SessionScreen, Error> session_screen(std::string_view session) const;
  util::Result<std::optional<DevicePairing>, Error> device_pair_state() const;
  // The beads a person created or closed between two points of the event stream.
  util::Result<std::vector<std::string>, Error> timetable_news(std::string_view name, std::uint64_t first,
                                                               std::uint64_t last) const;
  // A stored file's bytes; none for a hash that is not hexadecimal or a file the yard lacks.
  util::Result<std::optional<std::string>, Error> blob(std::string_view hash) const;
  // Who this device is at a yard reached at an address.
  util::Result<Me, Error> me() const;

  // Acts.
  util::Result<util::Done, Error> answer_ask(std::string_view bead, std::uint64_t ask, std::uint64_t option,
                                             std::string_view words, std::string_view actor, bool weighed) const;
  util::Result<Approved, Error> approve_ask(std::string_view bead, std::uint64_t ask, std::string_view actor,
                                            bool weighed) const;
  util::Result<util::Done, Error> decline_ask(std::string_view bead, std::uint64_t ask, std::string_view words,
                                              std::string_view actor) const;
  util::Result<util::Done, Error> defer_ask(std::string_view bead, std::uint64_t ask, std::string_view actor) const;
  util::Result<Given, Error> give_secret(std::string_view bead, std::uint64_t ask, const Values& values,
                                         std::string_view actor, bool weighed) const;
  util::Result<SetupApproved, Error> approve_setup(std::string_view bead, std::uint64_t ask, std::uint64_t option,
                                                   const std::optional<Values>& values,
                                                   const std::optional<std::string>& account,
                                                   std::string_view actor, bool weighed) const;
  util::Result<util::Done, Error> add_note(std::string_view bead, std::string_view text, std::string_view actor,
                                           const std::vector<BlobFile>& files) const;
  util::Result<util::Done, Error> react(std::uint64_t seq, std::string_view emoji, std::string_view actor) const;
  util::Result<util::Done, Error> mail(std::string_view to, std::string_view text, std::string_view actor,
                                       const std::vector<BlobFile>& files) const;
  util::Result<Queued, Error> mail_peer(std::string_view to, std::string_view peer, std::string_view text,
                                        std::string_view actor, const std::vector<BlobFile>& files) const;
  util::Result<BlobRef, Error> put_blob(std::string_view bytes) const;
  util::Result<Uninvited, Error> uninvite_teammate(std::string_view user, std::string_view actor) const;
  util::Result<TelemetryChange, Error> telemetry_set(bool on, std::string_view actor) const;
  util::Result<util::Done, Error> ack_user_inbox(std::string_view name, std::uint64_t through) const;
  util::Result<util::Done, Error> ack_user_notifications(std::string_view name, std::uint64_t through) const;
  util::Result<DevicePairing, Error> device_pair_open(std::string_view user, std::string_view name,
                                                      std::string_view actor) const;
  util::Result<util::Done, Error> device_pair_close(std::string_view actor) const;

  // Reads a call's result as T: "{kind}: {reader's words}" when it does not read.
  template <class T>
  static util::Result<T, Error> read_result(std::string_view kind, const std::optional<json::Node>& result) {
    return read<T>(result ? *result : json::Node()).transform_error([kind](const std::string& e) {
      return Error(Error::Unreadable{std::string(kind) + ": " + e});
    });
  }

 private:
  util::Result<Reply, Error> reply_once(std::string_view kind, const std::string& text, bool retrying) const;
  util::Result<Reply, Error> reply_text(std::string_view kind, const std::string& text) const;
  // A call whose body carries secret values, its text overwritten once sent.
  util::Result<Reply, Error> secret_reply(std::string_view kind, const json::Value& body) const;
  // A list result: null or absent as empty.
  template <class T>
  util::Result<std::vector<T>, Error> list(std::string_view kind, const json::Value& body) const {
    return reply(kind, body).and_then([kind](const Reply& r) -> util::Result<std::vector<T>, Error> {
      if (!r.result) return std::vector<T>{};
      return read_result<std::vector<T>>(kind, r.result);
    });
  }
  util::Result<util::Done, Error> done(std::string_view kind, const json::Value& body) const;
  bool hosted() const noexcept;

 private:
  Way way_;
  Timing timing_;
};

}  // namespace api
