// The sample yard as it runs: what the operator's calls change in it, and the events the
// yard writes for each change, as a yard would. Not safe across threads: its server holds
// one lock around every use.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "support/sample.h"
#include "util/result.h"

namespace support {

// A call the yard turns down: the envelope's error.
struct Refusal {
  std::string code;
  std::string message;
};

// What an acting call answers: its result, or the yard's refusal.
using Answer = util::Result<json::Value, Refusal>;
inline Answer refused(std::string code, std::string message) {
  return util::err(Refusal{std::move(code), std::move(message)});
}

class LiveSample {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  struct Options {
    Clock clock = [] { return std::chrono::system_clock::now(); };
    // How long an ask that is put aside stays aside.
    std::chrono::seconds put_aside_for{120};
  };

  LiveSample(SampleYard sample, Options options);

  // The reads, as they stand now.
  std::uint64_t head() const { return head_; }
  const std::string& operator_name() const { return sample_.operator_name; }
  json::Value asks();  // brings back, first, the asks whose time aside is up
  json::Value inbox(std::uint64_t limit) const;
  const json::Value& notifications() const { return sample_.notifications; }
  const json::Value* bead(const std::string& id) const;
  const json::Value* user(const std::string& name) const;
  // The answer of a call of no arguments (Settings, Crew, Flows, ...), by its kind.
  const json::Value* result(const std::string& kind) const;
  // The letters between the operator and `other` after `after` and before `before` (0: no
  // bound), the newest `limit` of them (0: all); `more` tells that older ones were left out.
  json::Value conversation(const std::string& other, std::uint64_t after, std::uint64_t before, std::uint64_t limit,
                           bool& more) const;
  // What waits for the operator, counted as the window counts it: unread letters to the
  // operator, the beads with an open ask, unread notices.
  // `behind` is how many of the unread letters are older than the newest `mail` letters
  // (unread ones among read ones, which a window reading the newest `mail` letters does not
  // take in).
  struct Counts {
    std::uint64_t mail = 0, decisions = 0, notices = 0, behind = 0;
  };
  Counts counts() const;
  // The stored files and the events so far.
  const std::map<std::string, std::string>& blobs() const { return sample_.blobs; }
  struct Line {
    std::uint64_t seq;
    std::string text;  // the event as one line of the stream
  };
  const std::vector<Line>& lines() const { return lines_; }

  // An acting call of the catalogue by its kind, with its body; false when the sample
  // does not take that kind.
  bool takes(const std::string& kind) const;
  Answer act(const std::string& kind, const json::Value& body);
  // A stored file from its bytes: its reference, kept for the letters that name it.
  json::Value store(std::string bytes);
  // One more of the events a running sample writes by itself, applied as a yard would.
  void add_event();

 private:
  Answer mail(const json::Value& body);
  Answer react(const json::Value& body);
  Answer note(const json::Value& body);
  Answer ack_inbox(const json::Value& body);
  Answer ack_notifications(const json::Value& body);
  Answer decide(const std::string& kind, const json::Value& body);

  util::Result<json::Value, Refusal> files_of(const json::Value& body) const;
  // A note on the bead, written by `author`, and its event.
  void note_on(const std::string& bead, const std::string& author, const std::string& text, json::Value files);
  std::string now_text() const;
  // Writes an event of the next number and answers that number.
  std::uint64_t write(const std::string& kind, const std::string& actor, const std::string& bead, json::Value data);
  void keep_letter(json::Value letter);
  json::Value* letter(std::uint64_t seq);
  void return_due();
  // The outcome of one decision on `ask` (the open ask, or its decided entry): the fields
  // of the decided entry, or a refusal; `result` is what the call answers.
  util::Result<json::Value, Refusal> outcome(const std::string& kind, const json::Value& body, const json::Value& ask,
                                             json::Value& result);

  SampleYard sample_;
  Options options_;
  std::uint64_t head_ = 0;
  std::uint64_t made_ = 0;  // the sample events made so far
  std::vector<Line> lines_;
  std::map<std::string, json::Value> stored_;  // references of stored files, by hash
};

}  // namespace support
