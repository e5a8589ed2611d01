// A yard with one ask of each kind, opened in the window over its socket, with a clock that
// follows the driver's virtual time and an owner confirmation the test answers.
#pragma once

#include <deque>

#include "window/support.h"

namespace window::test {

using Selected = model::Selected;

// The asks the yard holds: a plain one, a weighty run, a secret of two names, a setup of
// one account name, and a weighty ask of who someone is, with options.
inline std::string asks_json(const std::string& extra_decided = "") {
  return R"({"open":[)"
         R"({"bead":"cw-1","ask":1,"question":"why?","asker":"cy","since":"2026-12-27T09:00:00Z"},)"
         R"({"bead":"cw-2","ask":2,"question":"run it?","asker":"cy","since":"2026-12-27T09:00:00Z",)"
         R"("weight":[{"class":"run","line":"runs a command"}],"run":{"argv":["echo","hi"]}},)"
         R"({"bead":"cw-3","ask":3,"question":"keys?","asker":"cy","since":"2026-12-27T09:00:00Z",)"
         R"("secret":{"source":"svc","env":["A","B"],"line":"the keys"}},)"
         R"({"bead":"cw-4","ask":4,"question":"set up?","asker":"cy","since":"2026-12-27T09:00:00Z",)"
         R"("setup":{"pack":"mail","missing":["TOKEN"],"candidates":[{"source":"env ada","file":"f","values":{}}]}},)"
         R"({"bead":"cw-5","ask":5,"question":"who?","asker":"cy","since":"2026-12-27T09:00:00Z",)"
         R"("weight":[{"class":"identity","line":"names someone"}],)"
         R"("identity":{"source":"chat","sender":"zed","channel":"c"}})"
         R"(],"decided":[)" +
         extra_decided + "]}";
}

inline std::string bead_json(const std::string& id) {
  const std::string n = id.substr(3);
  std::string options;
  if (id == "cw-4") options = R"(,"options":[{"label":"basic"},{"label":"full"}],"recommend":1)";
  if (id == "cw-5") options = R"(,"options":[{"label":"yes"},{"label":"no"}])";
  std::string kind;
  if (id == "cw-4") kind = R"(,"setup":{"pack":"mail","missing":["TOKEN"]})";
  return R"({"id":")" + id + R"(","title":"t","asks":[{"ask":)" + n + R"(,"question":"q")" + options + kind + "}]}";
}

class Deciding : public Harness {
 protected:
  model::Time base = *model::parse_time("2026-12-27T12:00:00Z");
  kit::Instant start{};
  // Answers of the owner's confirmation, in the order asked; none closes the channel.
  std::deque<std::optional<bool>> owner;
  std::vector<std::string> reasons;
  bool offered = false;

  void serve() {
    serve_ann(*yard);
    yard->result("UserAsks", asks_json());
    yard->handle("Bead", [](const support::Request& r, support::Peer& peer) {
      const auto at = r.body.find("cw-");
      const std::string id = at == std::string::npos ? "cw-0" : r.body.substr(at, 4);
      peer.write(support::http(200, "{\"result\":" + bead_json(id) + "}"));
    });
  }

  void open_yard() {
    start = driver->now();
    auto m = means();
    m.clock = [this] { return base + std::chrono::duration_cast<std::chrono::nanoseconds>(driver->now() - start); };
    watch(env_at(yard->server().socket_path()), std::move(m), settings_path());
    ASSERT_TRUE(
        until([](const Cabwright& c) { return c.shown_yard().model && c.shown_yard().model->open_asks.size() == 5; }));
    act([this](Cabwright& c, Cabwright::Cx&) {
      c.decisions.owner_offered = [this] { return offered; };
      c.decisions.owner_confirm = [this](const std::string& reason) {
        reasons.push_back(reason);
        auto [tx, rx] = kit::bounded<bool>();
        std::optional<bool> a;
        if (!owner.empty()) {
          a = owner.front();
          owner.pop_front();
        }
        if (a) tx.send(*a);
        return std::move(rx);
      };
    });
  }

  void SetUp() override {
    serve();
    yard->next_stream();
    open_yard();
  }

  // Shows the ask's bead and waits for its record.
  void show(const std::string& bead) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.change(cx, [&](model::Model& m) { return m.select(Selected::Decision{bead}); });
    });
    ASSERT_TRUE(until([&](const Cabwright& c) { return c.shown_yard().model->beads.count(bead) > 0; }));
  }
  void type(const kit::Entity<input::Line> Cabwright::*line, const std::string& text) {
    act([&](Cabwright& c, Cabwright::Cx&) {
      (c.*line).update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(text, lx); });
    });
  }
  std::string text(const kit::Entity<input::Line> Cabwright::*line) { return (st().*line).read().value(); }
  // The lines of the deciding slice.
  void type(const kit::Entity<input::Line> window::Deciding::*line, const std::string& text) {
    act([&](Cabwright& c, Cabwright::Cx&) {
      (c.decisions.*line).update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(text, lx); });
    });
  }
  std::string text(const kit::Entity<input::Line> window::Deciding::*line) {
    return (st().decisions.*line).read().value();
  }
  template <class Op>
  void run(Op op) {
    act([&](Cabwright& c, Cabwright::Cx& cx) { op(c, cx); });
  }
  // Waits until the yard has received n calls of the kind.
  bool got(const std::string& kind, std::size_t n = 1) {
    return driver->run_until([&] { return yard->bodies(kind).size() >= n; }, 10000ms);
  }
  bool settled() {
    return until([](const Cabwright& c) {
      return c.decisions.in_flight.empty() && !c.shown_yard().approving && c.decisions.removing.empty();
    });
  }
  std::string notice_shown() { return st().shown_yard().model->notice; }
};

}  // namespace window::test
