// The conversation screen over the headless driver and the fake yard: a conversation with
// "cy" shown, letters and pictures made to order, a clock the test moves.
#pragma once

#include <atomic>
#include <condition_variable>

#include "window/png.h"
#include "window/support.h"

namespace window::test {

inline std::string file_json(const std::string& hash, const std::string& type, std::uint64_t bytes,
                             const std::string& name = "", const std::string& not_taken = "") {
  return "{\"hash\":\"" + hash + "\",\"type\":\"" + type + "\",\"bytes\":" + std::to_string(bytes) + ",\"name\":\"" +
         name + "\",\"not_taken\":\"" + not_taken + "\"}";
}

struct LetterSpec {
  std::uint64_t seq;
  std::string from;
  std::string text;
  std::string files = "[]";
  std::string reactions = "[]";
  std::string at = "2026-12-27T10:00:00Z";
};

inline std::string letters_json(const std::vector<LetterSpec>& letters) {
  std::string out = "[";
  for (const auto& l : letters) {
    if (out.size() > 1) out += ",";
    const std::string to = l.from == "ann" ? "cy" : "ann";
    out += "{\"seq\":" + std::to_string(l.seq) + ",\"at\":\"" + l.at + "\",\"from\":\"" + l.from + "\",\"to\":\"" +
           to + "\",\"text\":\"" + l.text + "\",\"read\":true,\"reactions\":" + l.reactions + ",\"files\":" + l.files +
           ",\"delivery\":\"\"}";
  }
  return out + "]";
}

class Talk : public Harness {
 protected:
  std::shared_ptr<support::Feed> feed;
  std::shared_ptr<model::Time> clock = std::make_shared<model::Time>(*model::parse_time("2026-12-27T12:00:00Z"));

  // The window on the fake yard, its means changed by `adjust`.
  void open_with(const std::function<void(firstrun::Means&)>& adjust = {}) {
    yard::Env env;
    env.socket = yard->server().socket_path();
    driver->open<Cabwright>([&](kit::Window& win, kit::App& app) {
      firstrun::Means m = means();
      m.clock = [c = clock] { return *c; };
      if (adjust) adjust(m);
      w = Cabwright::watching(env, "ann", settings_path(), win, app, std::move(m));
      return w;
    });
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
  }
  // The conversation with the party, holding these letters: set before the window opens,
  // as its first read may already read the first conversation.
  void show(const std::vector<LetterSpec>& letters, const std::string& party = "cy") {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.change(cx, [&](model::Model& m) { return m.select(model::Selected::Conversation{party}); });
    });
    const std::size_t n = letters.size();
    ASSERT_TRUE(until([&](const Cabwright& c) {
      return c.shown_yard().model->entries_of(c.shown_yard().model->selected, c.now(), c.zone()).size() == n;
    }));
    driver->run_until_parked();
  }
  void serve(const std::vector<LetterSpec>& letters) {
    serve_ann(*yard);
    feed = yard->next_stream();
    yard->result("Conversation", letters_json(letters));
  }
  void start(const std::vector<LetterSpec>& letters = {}) {
    serve(letters);
    open_with();
    show(letters);
  }
  std::string dump() { return driver->window().dump(); }
  bool shows(const std::string& text) { return dump().find(text) != std::string::npos; }
  bool eventually_shows(const std::string& text) {
    return driver->run_until([&] { return shows(text); }, 5000ms);
  }
  Cabwright& mut() { return const_cast<Cabwright&>(st()); }
};

// Blob reads that each wait until four are on their way (or every one was asked for), so
// that reads started together are seen together; counts the most at once and the order.
struct HeldBlobs {
  std::mutex m;
  std::condition_variable cv;
  int inflight = 0, most = 0, served = 0, total = 0;
  std::vector<std::string> order;

  support::Handler serve(std::string id, std::string bytes) {
    ++total;
    return [this, id, bytes](const support::Request&, support::Peer& peer) {
      {
        std::unique_lock lock(m);
        ++inflight;
        ++served;
        order.push_back(id);
        most = std::max(most, inflight);
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return inflight >= 4 || served >= total; });
        --inflight;
      }
      peer.write(support::http(200, bytes, "Content-Type: application/octet-stream\r\n"));
    };
  }
};

}  // namespace window::test
