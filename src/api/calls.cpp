// The calls of the catalogue: one POST "/call/{kind}" each, its envelope read, a yard that
// is replacing its program waited out.
#include "api/client.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <thread>

#include "api/wire.h"

namespace api {

namespace {

constexpr std::string_view SAFE_KINDS[] = {
    "Head",     "Crew",      "Bead",         "Users",        "Peers",         "Flows",
    "GetUser",  "Settings",  "UserAsks",     "Arrivals",     "UserInbox",     "Teammates",
    "SourceGrants", "Conversation", "DeliveryFiles", "SessionScreen", "TelemetryShow", "DevicePairState",
    "UserNotifications"};

json::Value obj() { return json::Value(json::Object{}); }

json::Value files_value(const std::vector<BlobFile>& files) {
  json::Value list(json::Array{});
  for (const auto& f : files) list.push(json::Value::object({{"hash", f.hash}, {"name", f.name}}));
  return list;
}

json::Value values_value(const Values& values) {
  json::Value out = obj();
  for (const auto& [name, value] : values) out.set(name, value);
  return out;
}

}  // namespace

bool safe_kind(std::string_view kind) noexcept {
  for (auto k : SAFE_KINDS) {
    if (k == kind) return true;
  }
  return false;
}

util::Result<Reply, Error> Client::reply_once(std::string_view kind, const std::string& text, bool retrying) const {
  std::string path = "/call/" + std::string(kind);
  std::string headers =
      "Content-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) + "\r\nConnection: close\r\n";
  auto answer = send("POST", path, headers, text, timing_.read, retrying);
  if (!answer) return util::err(std::move(answer).error());
  Sent sent{timing_.read, "POST", path, answer->request, true, answer->status};
  const bool remote = !way_.is_socket();
  if (remote && answer->status == 404) return util::err(sent.failed(Error::NoYard{}));
  auto body = read_all(answer->body, CALL_CAP);
  if (!body) {
    if (body.error().kind == IoError::Kind::TooLong) {
      return util::err(sent.failed(Error::Unreadable{std::string(kind) + ": " + body.error().text}));
    }
    return util::err(sent.failed(slow_or_down(body.error(), retrying)));
  }
  if (hosted()) {
    if (answer->status == 403) {
      if (auto e = no_yard(*body)) return util::err(sent.failed(std::move(*e)));
    }
    if (answer->status == 429 || answer->status == 503 || answer->status == 504) {
      if (auto e = edge_call_refusal(answer->status, answer->refusal, *body)) {
        return util::err(sent.failed(std::move(*e)));
      }
    }
  }
  auto reply = read_reply(*body);
  if (!reply) {
    return util::err(sent.failed(Error::Unreadable{std::string(kind) + ": status " + std::to_string(answer->status) +
                                                   ", and no JSON object (" + reply.error() + ")"}));
  }
  if (reply->error) return util::err(sent.failed(refused(reply->error->code, reply->error->message)));
  if (answer->status == 200) return std::move(*reply);
  return util::err(sent.failed(Error::Unreadable{std::string(kind) + ": status " + std::to_string(answer->status)}));
}

util::Result<Reply, Error> Client::reply(std::string_view kind, const json::Value& body) const {
  return reply_text(kind, json::write(body));
}

util::Result<Reply, Error> Client::secret_reply(std::string_view kind, const json::Value& body) const {
  std::string text = json::write(body);
  auto r = reply_text(kind, text);
  // The body holds secret values: overwritten before the memory goes back.
  OPENSSL_cleanse(text.data(), text.size());
  return r;
}

util::Result<Reply, Error> Client::reply_text(std::string_view kind, const std::string& text) const {
  const bool retrying = safe_kind(kind);
  std::optional<std::chrono::steady_clock::time_point> replacing;
  for (;;) {
    auto r = reply_once(kind, text, retrying);
    if (r) return r;
    const Error& e = r.error();
    bool wait = false;
    if (e.refused_with("replacing")) {
      if (!replacing) replacing = std::chrono::steady_clock::now();
      wait = true;
    } else if (replacing && e.is<Error::Down>()) {
      // The yard's program restarting: its socket may be gone for a moment.
      wait = true;
    }
    if (!wait || std::chrono::steady_clock::now() - *replacing >= timing_.replacing) return r;
    std::this_thread::sleep_for(timing_.replacing_pause);
  }
}

util::Result<util::Done, Error> Client::done(std::string_view kind, const json::Value& body) const {
  return reply(kind, body).transform([](const Reply&) { return util::Done{}; });
}

util::Result<std::uint64_t, Error> Client::head() const {
  return reply("Head", obj()).and_then([](const Reply& r) { return read_result<std::uint64_t>("Head", r.result); });
}

util::Result<Settings, Error> Client::settings() const { return answer<Settings>("Settings", obj()); }
util::Result<std::vector<CrewMember>, Error> Client::crew() const { return list<CrewMember>("Crew", obj()); }
util::Result<std::vector<User>, Error> Client::users() const { return list<User>("Users", obj()); }

util::Result<User, Error> Client::get_user(std::string_view name) const {
  return answer<User>("GetUser", json::Value::object({{"name", name}}));
}

util::Result<std::vector<Teammate>, Error> Client::teammates() const { return list<Teammate>("Teammates", obj()); }
util::Result<std::vector<Peer>, Error> Client::peers() const { return list<Peer>("Peers", obj()); }
util::Result<std::vector<SourceGrant>, Error> Client::source_grants() const {
  return list<SourceGrant>("SourceGrants", obj());
}

util::Result<Asks, Error> Client::user_asks(std::string_view name) const {
  return answer<Asks>("UserAsks", json::Value::object({{"name", name}}));
}

util::Result<Bead, Error> Client::bead(std::string_view id) const {
  return answer<Bead>("Bead", json::Value::object({{"bead", id}}));
}

util::Result<Arrivals, Error> Client::arrivals() const {
  return reply("Arrivals", obj()).and_then([](const Reply& r) -> util::Result<Arrivals, Error> {
    if (!r.result || r.result->is_null()) return Arrivals{};
    if (r.result->is_array()) {
      return read_result<std::vector<Arrival>>("Arrivals", r.result).transform([](std::vector<Arrival> rows) {
        return Arrivals{std::move(rows)};
      });
    }
    return read_result<Arrivals>("Arrivals", r.result);
  });
}

util::Result<Flows, Error> Client::flows() const {
  return reply("Flows", obj()).and_then([](const Reply& r) -> util::Result<Flows, Error> {
    if (!r.result || r.result->is_null()) return Flows{};
    return read_result<Flows>("Flows", r.result);
  });
}

util::Result<Inbox, Error> Client::user_inbox(std::string_view name, std::uint64_t limit) const {
  return answer<Inbox>("UserInbox", json::Value::object({{"name", name}, {"limit", limit}}));
}

util::Result<Notifications, Error> Client::user_notifications(std::string_view name, std::uint64_t limit) const {
  return answer<Notifications>("UserNotifications", json::Value::object({{"name", name}, {"limit", limit}}));
}

util::Result<std::vector<Letter>, Error> Client::conversation(std::string_view a, std::string_view b,
                                                              std::uint64_t after) const {
  return list<Letter>("Conversation", json::Value::object({{"a", a}, {"b", b}, {"after", after}}));
}

util::Result<Page, Error> Client::conversation_page(std::string_view a, std::string_view b, std::uint64_t limit,
                                                    std::uint64_t before) const {
  json::Value body = json::Value::object({{"a", a}, {"b", b}, {"limit", limit}});
  if (before != 0) body.set("before", before);
  auto r = reply("Conversation", body);
  if (!r) {
    if (!r.error().refused_with("error")) return util::err(std::move(r).error());
    // A yard whose Conversation takes no limit: the whole conversation, cut at `before`.
    return conversation(a, b, 0).transform([before](std::vector<Letter> all) {
      Page page;
      for (auto& letter : all) {
        if (before == 0 || letter.seq < before) page.letters.push_back(std::move(letter));
      }
      return page;
    });
  }
  Page page;
  page.more = r->more;
  if (!r->result || r->result->is_null()) return page;
  return read_result<std::vector<Letter>>("Conversation", r->result).transform([&page](std::vector<Letter> letters) {
    page.letters = std::move(letters);
    return std::move(page);
  });
}

util::Result<std::vector<BlobRef>, Error> Client::delivery_files(std::uint64_t seq) const {
  return list<BlobRef>("DeliveryFiles", json::Value::object({{"seq", seq}}));
}

util::Result<TelemetryPreview, Error> Client::telemetry_show() const {
  return answer<TelemetryPreview>("TelemetryShow", obj());
}

util::Result<SessionScreen, Error> Client::session_screen(std::string_view session) const {
  return answer<SessionScreen>("SessionScreen", json::Value::object({{"session", session}}));
}

util::Result<std::optional<DevicePairing>, Error> Client::device_pair_state() const {
  auto r = answer<DevicePairing>("DevicePairState", obj());
  if (!r) {
    if (r.error().refused_with("not-found")) return std::optional<DevicePairing>{};
    return util::err(std::move(r).error());
  }
  return std::optional<DevicePairing>(std::move(*r));
}

util::Result<std::vector<std::string>, Error> Client::timetable_news(std::string_view name, std::uint64_t first,
                                                                     std::uint64_t last) const {
  std::vector<std::string> beads;
  if (last <= first) return beads;
  auto stream = events(first, timing_.read);
  if (!stream) return util::err(std::move(stream).error());
  std::uint64_t taken = 0;
  while (auto step = stream->next()) {
    if (!*step) return util::err(std::move(*step).error());
    const Event& e = **step;
    if (e.seq > last) break;
    if (++taken > last - first) break;
    if (e.timetable_news(name) && std::find(beads.begin(), beads.end(), e.bead) == beads.end()) {
      beads.push_back(e.bead);
    }
    if (e.seq == last) break;
  }
  return beads;
}

util::Result<util::Done, Error> Client::answer_ask(std::string_view bead, std::uint64_t ask, std::uint64_t option,
                                                   std::string_view words, std::string_view actor,
                                                   bool weighed) const {
  json::Value body = json::Value::object({{"bead", bead}, {"ask", ask}, {"option", option}, {"actor", actor}});
  if (!words.empty()) body.set("words", words);
  if (weighed) body.set("weighed", true);
  return done("AnswerAsk", body);
}

util::Result<Approved, Error> Client::approve_ask(std::string_view bead, std::uint64_t ask, std::string_view actor,
                                                  bool weighed) const {
  json::Value body;
  if (way_.is_socket()) {
    // The yard's socket takes the approval positionally.
    body = json::Value::array({bead, ask, actor});
    if (weighed) body.push(true);
  } else {
    body = json::Value::object({{"bead", bead}, {"ask", ask}, {"actor", actor}});
    if (weighed) body.set("weighed", true);
  }
  return answer<Approved>("ApproveAsk", body);
}

util::Result<util::Done, Error> Client::decline_ask(std::string_view bead, std::uint64_t ask, std::string_view words,
                                                    std::string_view actor) const {
  return done("DeclineAsk", json::Value::object({{"bead", bead}, {"ask", ask}, {"words", words}, {"actor", actor}}));
}

util::Result<util::Done, Error> Client::defer_ask(std::string_view bead, std::uint64_t ask,
                                                  std::string_view actor) const {
  return done("DeferAsk", json::Value::object({{"bead", bead}, {"ask", ask}, {"actor", actor}}));
}

util::Result<Given, Error> Client::give_secret(std::string_view bead, std::uint64_t ask, const Values& values,
                                               std::string_view actor, bool weighed) const {
  json::Value body =
      json::Value::object({{"bead", bead}, {"ask", ask}, {"values", values_value(values)}, {"actor", actor}});
  if (weighed) body.set("weighed", true);
  return secret_reply("GiveSecret", body).and_then(
      [](const Reply& r) { return read_result<Given>("GiveSecret", r.result); });
}

util::Result<SetupApproved, Error> Client::approve_setup(std::string_view bead, std::uint64_t ask,
                                                         std::uint64_t option, const std::optional<Values>& values,
                                                         const std::optional<std::string>& account,
                                                         std::string_view actor, bool weighed) const {
  if (!way_.is_socket() && values && !values->empty()) {
    // Secret values go only to a yard that takes them from this window.
    bool refuse = false;
    std::string why;
    if (hosted()) {
      auto s = settings();
      if (s && !(s->hosted.empty() || s->hosted == "true")) refuse = true;
      if (!s) {
        refuse = true;
        why = s.error().to_string();
      }
    } else {
      auto h = head();
      if (!h && h.error().is<Error::SignedOut>()) refuse = true;
    }
    if (refuse) {
      if (!why.empty()) {
        return util::err(refused("error", "the values were not sent, because the yard's settings could not be read (" +
                                              why + "); answer it at the yard"));
      }
      return util::err(refused("error", "answer it at the yard"));
    }
  }
  json::Value body = json::Value::object({{"bead", bead}, {"ask", ask}, {"option", option}, {"actor", actor}});
  if (weighed) body.set("weighed", true);
  if (values) body.set("values", values_value(*values));
  if (account) body.set("account", *account);
  return secret_reply("ApproveSetup", body).and_then(
      [](const Reply& r) { return read_result<SetupApproved>("ApproveSetup", r.result); });
}

util::Result<util::Done, Error> Client::add_note(std::string_view bead, std::string_view text, std::string_view actor,
                                                 const std::vector<BlobFile>& files) const {
  json::Value body = json::Value::object({{"bead", bead}, {"text", text}, {"actor", actor}});
  if (!files.empty()) body.set("files", files_value(files));
  return done("AddNote", body);
}

util::Result<util::Done, Error> Client::react(std::uint64_t seq, std::string_view emoji,
                                              std::string_view actor) const {
  return done("React", json::Value::object({{"seq", seq}, {"emoji", emoji}, {"actor", actor}}));
}

util::Result<util::Done, Error> Client::mail(std::string_view to, std::string_view text, std::string_view actor,
                                             const std::vector<BlobFile>& files) const {
  json::Value body = json::Value::object({{"to", to}, {"text", text}, {"actor", actor}});
  if (!files.empty()) body.set("files", files_value(files));
  return done("Mail", body);
}

util::Result<Queued, Error> Client::mail_peer(std::string_view to, std::string_view peer, std::string_view text,
                                              std::string_view actor, const std::vector<BlobFile>& files) const {
  json::Value body = json::Value::object({{"to", to}, {"peer", peer}, {"text", text}, {"actor", actor}});
  if (!files.empty()) body.set("files", files_value(files));
  return answer<Queued>("MailPeer", body);
}

util::Result<BlobRef, Error> Client::put_blob(std::string_view bytes) const {
  return answer<BlobRef>("PutBlob", json::Value::object({{"data", wire::base64(bytes)}}));
}

util::Result<Uninvited, Error> Client::uninvite_teammate(std::string_view user, std::string_view actor) const {
  return answer<Uninvited>("UninviteTeammate", json::Value::object({{"user", user}, {"actor", actor}}));
}

util::Result<TelemetryChange, Error> Client::telemetry_set(bool on, std::string_view actor) const {
  return answer<TelemetryChange>("TelemetrySet", json::Value::object({{"on", on}, {"actor", actor}}));
}

util::Result<util::Done, Error> Client::ack_user_inbox(std::string_view name, std::uint64_t through) const {
  return done("AckUserInbox", json::Value::object({{"name", name}, {"through", through}}));
}

util::Result<util::Done, Error> Client::ack_user_notifications(std::string_view name, std::uint64_t through) const {
  return done("AckUserNotifications", json::Value::object({{"name", name}, {"through", through}}));
}

util::Result<DevicePairing, Error> Client::device_pair_open(std::string_view user, std::string_view name,
                                                            std::string_view actor) const {
  return answer<DevicePairing>("DevicePairOpen",
                               json::Value::object({{"user", user}, {"name", name}, {"actor", actor}}));
}

util::Result<util::Done, Error> Client::device_pair_close(std::string_view actor) const {
  return done("DevicePairClose", json::Value::object({{"actor", actor}}));
}

}  // namespace api
