#include "support/live_sample.h"

#include "support/fields.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace support {

namespace {

using json::Value;

// The kind of a stored file, from its first bytes.
std::string sniffed(const std::string& bytes) {
  if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
  if (bytes.rfind("\xff\xd8\xff", 0) == 0) return "image/jpeg";
  if (bytes.rfind("GIF8", 0) == 0) return "image/gif";
  if (bytes.rfind("%PDF", 0) == 0) return "application/pdf";
  const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\n' || c == '\r' || c == '\t';
  });
  return plain ? "text/plain" : "application/octet-stream";
}

std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
  std::string out;
  char two[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    out += two;
  }
  return out;
}

}  // namespace

LiveSample::LiveSample(SampleYard sample, Options options) : sample_(std::move(sample)), options_(std::move(options)) {
  for (const auto& e : sample_.events) lines_.push_back({number_of(e, "seq"), json::write(e)});
  head_ = sample_.head;
  made_ = sample_.events.size();
}

std::string LiveSample::now_text() const { return rfc3339(options_.clock()); }

const json::Value* LiveSample::result(const std::string& kind) const {
  auto it = sample_.results.find(kind);
  return it == sample_.results.end() ? nullptr : &it->second;
}

const json::Value* LiveSample::bead(const std::string& id) const {
  auto it = sample_.beads.find(id);
  return it == sample_.beads.end() ? nullptr : &it->second;
}

const json::Value* LiveSample::user(const std::string& name) const {
  auto it = sample_.users.find(name);
  return it == sample_.users.end() ? nullptr : &it->second;
}

json::Value LiveSample::asks() {
  return_due();
  return sample_.asks;
}

json::Value LiveSample::inbox(std::uint64_t limit) const {
  std::vector<const Value*> mine;
  std::uint64_t unread = 0;
  for (const auto& [party, letters] : sample_.conversations) {
    for (const auto& l : letters.as_array()) {
      if (text_of(l, "to") != sample_.operator_name) continue;
      mine.push_back(&l);
      const Value* read = l.find("read");
      if (read && read->is_bool() && !read->as_bool()) ++unread;
    }
  }
  std::sort(mine.begin(), mine.end(), [](const Value* a, const Value* b) { return number_of(*a, "seq") < number_of(*b, "seq"); });
  if (limit > 0 && mine.size() > limit) mine.erase(mine.begin(), mine.end() - static_cast<std::ptrdiff_t>(limit));
  Value mail(json::Array{});
  for (const Value* l : mine) mail.push(*l);
  Value out = sample_.inbox;
  out.set("mail", std::move(mail));
  out.set("unread", unread);
  return out;
}

LiveSample::Counts LiveSample::counts() const {
  Counts c;
  c.mail = number_of(inbox(0), "unread");
  std::uint64_t newest = 0;
  const Value newest_letters = inbox(c.mail);
  for (const auto& l : newest_letters.find("mail")->as_array()) {
    const Value* read = l.find("read");
    if (read && read->is_bool() && !read->as_bool()) ++newest;
  }
  c.behind = c.mail - newest;
  std::set<std::string> beads;
  if (const Value* open = sample_.asks.find("open"); open && open->is_array()) {
    for (const auto& a : open->as_array()) beads.insert(text_of(a, "bead"));
  }
  c.decisions = beads.size();
  if (const Value* all = sample_.notifications.find("notifications"); all && all->is_array()) {
    for (const auto& n : all->as_array()) {
      const Value* read = n.find("read");
      if (!read || !read->is_bool() || !read->as_bool()) ++c.notices;
    }
  }
  return c;
}

json::Value LiveSample::conversation(const std::string& other, std::uint64_t after, std::uint64_t before,
                                     std::uint64_t limit, bool& more) const {
  Value letters(json::Array{});
  more = false;
  auto it = sample_.conversations.find(other);
  if (it == sample_.conversations.end()) return letters;
  std::vector<Value> kept;
  for (const auto& l : it->second.as_array()) {
    const std::uint64_t seq = number_of(l, "seq");
    if (seq > after && (before == 0 || seq < before)) kept.push_back(l);
  }
  if (limit > 0 && kept.size() > limit) {
    more = true;
    kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(limit));
  }
  for (auto& l : kept) letters.push(std::move(l));
  return letters;
}

std::uint64_t LiveSample::write(const std::string& kind, const std::string& actor, const std::string& bead,
                                json::Value data) {
  const std::uint64_t seq = ++head_;
  Value e = Value::object(
      {{"seq", seq}, {"kind", kind}, {"actor", actor}, {"at", now_text()}, {"bead", bead}, {"data", std::move(data)}});
  lines_.push_back({seq, json::write(e)});
  return seq;
}

void LiveSample::keep_letter(json::Value l) {
  const std::string from = text_of(l, "from");
  const std::string other = from == sample_.operator_name ? text_of(l, "to") : from;
  sample_.conversations[other].push(std::move(l));
}

json::Value* LiveSample::letter(std::uint64_t seq) {
  for (auto& [party, letters] : sample_.conversations) {
    for (auto& l : letters.as_array()) {
      if (number_of(l, "seq") == seq) return &l;
    }
  }
  return nullptr;
}

json::Value LiveSample::store(std::string bytes) {
  const std::string hash = sha256_hex(bytes);
  Value ref = Value::object({{"hash", hash}, {"type", sniffed(bytes)}, {"bytes", std::uint64_t(bytes.size())}});
  stored_[hash] = ref;
  sample_.blobs[hash] = std::move(bytes);
  return ref;
}

bool LiveSample::takes(const std::string& kind) const {
  static constexpr std::string_view KINDS[] = {"Mail",        "React",      "AddNote",      "AckUserInbox",
                                               "AckUserNotifications", "AnswerAsk", "ApproveAsk", "DeclineAsk",
                                               "DeferAsk",    "GiveSecret", "ApproveSetup"};
  return std::find(std::begin(KINDS), std::end(KINDS), kind) != std::end(KINDS);
}

Answer LiveSample::act(const std::string& kind, const json::Value& body) {
  if (kind == "Mail") return mail(body);
  if (kind == "React") return react(body);
  if (kind == "AddNote") return note(body);
  if (kind == "AckUserInbox") return ack_inbox(body);
  if (kind == "AckUserNotifications") return ack_notifications(body);
  if (takes(kind)) return decide(kind, body);
  return refused("error", "no such method: " + kind);
}

// The files a letter or note names, as the yard stored them, with the names given.
util::Result<json::Value, Refusal> LiveSample::files_of(const json::Value& body) const {
  Value out(json::Array{});
  const Value* files = body.find("files");
  if (files == nullptr || !files->is_array()) return out;
  for (const auto& f : files->as_array()) {
    const std::string hash = text_of(f, "hash");
    auto it = stored_.find(hash);
    if (it == stored_.end()) return util::err(Refusal{"not-found", "no stored file has the hash " + hash});
    Value ref = it->second;
    ref.set("name", text_of(f, "name"));
    out.push(std::move(ref));
  }
  return out;
}

Answer LiveSample::mail(const json::Value& body) {
  const std::string to = text_of(body, "to");
  const std::string text = text_of(body, "text");
  const std::string actor = text_of(body, "actor");
  if (to.empty()) return refused("bad-request", "a letter needs someone to go to");
  auto files = files_of(body);
  if (!files) return util::err(std::move(files).error());
  if (trimmed(text).empty() && files->as_array().empty()) return refused("bad-request", "a letter needs words or files");
  const bool to_user = sample_.users.count(to) > 0;
  const std::uint64_t seq = write("mail", actor, "", Value::object({{"to", to}, {"text", text}, {"files", *files},
                                                                    {"to_user", to_user}}));
  keep_letter(Value::object({{"seq", seq}, {"at", now_text()}, {"from", actor}, {"to", to}, {"text", text},
                             {"read", false}, {"reactions", Value(json::Array{})}, {"files", std::move(*files)}}));
  return Value(nullptr);
}

Answer LiveSample::react(const json::Value& body) {
  const std::uint64_t seq = number_of(body, "seq");
  const std::string emoji = text_of(body, "emoji");
  const std::string actor = text_of(body, "actor");
  Value* l = letter(seq);
  if (l == nullptr) return refused("not-found", "no letter has the number " + std::to_string(seq));
  // One reaction of each writer, in the order of their names.
  json::Array kept;
  for (auto& r : l->find("reactions")->as_array()) {
    if (text_of(r, "from") != actor) kept.push_back(std::move(r));
  }
  if (!emoji.empty()) kept.push_back(Value::object({{"from", actor}, {"emoji", emoji}}));
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Value& a, const Value& b) { return text_of(a, "from") < text_of(b, "from"); });
  l->set("reactions", Value(std::move(kept)));
  write("reaction", actor, "", Value::object({{"seq", seq}, {"emoji", emoji}}));
  return Value(nullptr);
}

void LiveSample::note_on(const std::string& bead, const std::string& author, const std::string& text,
                         json::Value files) {
  const std::uint64_t seq = write("noted", author, bead, Value::object({{"text", text}, {"files", files}}));
  auto it = sample_.beads.find(bead);
  Value* notes = it == sample_.beads.end() ? nullptr : it->second.find("notes");
  if (notes == nullptr) return;
  notes->push(Value::object(
      {{"seq", seq}, {"kind", "note"}, {"author", author}, {"text", text}, {"at", now_text()}, {"files", std::move(files)}}));
}

Answer LiveSample::note(const json::Value& body) {
  const std::string bead = text_of(body, "bead");
  if (!sample_.beads.count(bead)) return refused("not-found", "no such bead: " + bead);
  auto files = files_of(body);
  if (!files) return util::err(std::move(files).error());
  const std::string text = text_of(body, "text");
  if (trimmed(text).empty() && files->as_array().empty()) return refused("bad-request", "a note needs words or files");
  note_on(bead, text_of(body, "actor"), text, std::move(*files));
  return Value(nullptr);
}

Answer LiveSample::ack_inbox(const json::Value& body) {
  const std::string name = text_of(body, "name");
  const std::uint64_t through = number_of(body, "through");
  if (!sample_.users.count(name)) return refused("not-found", "no such user: " + name);
  for (auto& [party, letters] : sample_.conversations) {
    for (auto& l : letters.as_array()) {
      if (text_of(l, "to") == name && number_of(l, "seq") <= through) l.set("read", true);
    }
  }
  write("mail_read", name, "", Value::object({{"reader", name}, {"through", through}}));
  return Value(nullptr);
}

Answer LiveSample::ack_notifications(const json::Value& body) {
  const std::string name = text_of(body, "name");
  const std::uint64_t through = number_of(body, "through");
  if (name != sample_.operator_name) return refused("not-found", "no notices are kept for " + name);
  std::uint64_t unread = 0;
  for (auto& n : sample_.notifications.find("notifications")->as_array()) {
    if (number_of(n, "seq") <= through) n.set("read", true);
    const Value* read = n.find("read");
    if (!read || !read->is_bool() || !read->as_bool()) ++unread;
  }
  sample_.notifications.set("unread", unread);
  write("notifications_read", name, "", Value::object({{"reader", name}, {"through", through}}));
  return Value(nullptr);
}

void LiveSample::add_event() {
  Value e = live_event(head_ + 1, made_++);
  e.set("at", now_text());
  const std::string kind = text_of(e, "kind");
  const Value& data = *e.find("data");
  if (kind == "mail") {
    keep_letter(Value::object({{"seq", head_ + 1}, {"at", text_of(e, "at")}, {"from", text_of(e, "actor")},
                               {"to", text_of(data, "to")}, {"text", text_of(data, "text")}, {"read", false},
                               {"reactions", Value(json::Array{})}, {"files", Value(json::Array{})}}));
  } else if (kind == "crew_status") {
    for (auto& m : sample_.results["Crew"].as_array()) {
      if (text_of(m, "name") == text_of(data, "crew")) m.set("status", text_of(data, "status"));
    }
  }
  ++head_;
  lines_.push_back({head_, json::write(e)});
}

}  // namespace support
