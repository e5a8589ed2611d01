// The window over the fake yard, drawn by a small root of the column beside the talk pane's
// cards, with asks put straight into the shown yard's model.
#pragma once

#include "theme/palette.h"
#include "window/support.h"

namespace window::test {

inline api::OpenAsk open_ask(std::string bead, std::uint64_t n, std::string question, std::string topic = {}) {
  api::OpenAsk a;
  a.bead = std::move(bead);
  a.ask = n;
  a.question = std::move(question);
  a.asker = "cy";
  a.topic = std::move(topic);
  a.since = "2026-12-27T11:00:00Z";
  return a;
}

inline api::BeadAsk with_options(std::uint64_t n, std::vector<std::string> labels, std::uint64_t recommend = 0,
                                 std::string why = {}) {
  api::BeadAsk b;
  b.ask = n;
  for (auto& l : labels) b.options.push_back({std::move(l), {}});
  b.recommend = recommend;
  b.why = std::move(why);
  return b;
}

inline api::DecidedAsk decided_ask(std::string bead, std::uint64_t n, std::string question, std::string state,
                                   std::uint64_t option = 0) {
  api::DecidedAsk d;
  d.bead = std::move(bead);
  d.ask = n;
  d.question = std::move(question);
  d.asker = "cy";
  d.state = std::move(state);
  d.option = option;
  d.since = "2026-12-27T10:00:00Z";
  return d;
}

class Cards : public Harness {
 protected:
  void SetUp() override {
    serve_ann(*yard);
    open(yard->server().socket_path());
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
    probe();
  }

  // The column and the cards become the window's whole drawing.
  void probe() {
    kit::Window& win = driver->window();
    win.set_root([ent = w, &win]() -> kit::Node {
      return ent.update([&](Cabwright& c, Cabwright::Cx& cx) { return draw(c, win, cx); });
    });
    redraw();
  }

  static kit::Node draw(Cabwright& c, kit::Window& win, Cabwright::Cx& cx) {
    const theme::Palette& p = theme::Palette::light();
    kit::Node talk = kit::div().with_id("talk").flex_col().grow().gap(kit::px(8)).overflow_y_scroll();
    if (c.shown_yard().model && c.shown_yard().model->selected) {
      if (const auto* d = c.shown_yard().model->selected->as<model::Selected::Decision>()) {
        if (auto detail = c.shown_yard().model->decision_detail(d->bead, c.now())) {
          for (const auto& a : detail->asks) talk.child(c.decision_card(*detail, a, p, win, cx));
        }
      } else if (const auto* d = c.shown_yard().model->selected->as<model::Selected::Decided>()) {
        talk.child(c.talk_decided(*c.shown_yard().model, d->bead, d->ask, p, win, cx));
      }
    }
    kit::Node list = kit::div().w(kit::px(300)).flex_none().flex_col();
    if (c.shown_yard().model) list.child(c.list_decisions(*c.shown_yard().model, p, 0, cx));
    return kit::div().size_full().flex_row().child(std::move(list)).child(std::move(talk));
  }

  void redraw() {
    driver->window().request_redraw();
    driver->run_until_parked();
  }
  // Puts asks into the shown yard's model and selects a row.
  void give(std::vector<api::OpenAsk> open, std::vector<api::BeadAsk> bead_asks = {},
            std::vector<api::DecidedAsk> decided = {}, std::optional<model::Selected> row = std::nullopt) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().model->open_asks = std::move(open);
      c.shown_yard().model->decided = std::move(decided);
      c.shown_yard().model->beads.clear();
      c.shown_yard().model->choices.clear();
      for (auto& b : bead_asks) {
        std::string bead;
        for (const auto& a : c.shown_yard().model->open_asks) {
          if (a.ask == b.ask && bead.empty()) bead = a.bead;
        }
        for (const auto& a : c.shown_yard().model->decided) {
          if (a.ask == b.ask && bead.empty()) bead = a.bead;
        }
        auto& record = c.shown_yard().model->beads[bead];
        record.id = bead;
        record.asks.push_back(std::move(b));
      }
      if (row && row->is<model::Selected::Decided>()) c.shown_yard().model->show_decided = true;
      if (row) c.change(cx, [&](model::Model& m) { return m.select(*row); });
      c.shown(cx);
      cx.notify();
    });
    redraw();
  }
  void give_bead(const std::string& bead) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().model->beads[bead].id = bead;
      cx.notify();
    });
    redraw();
  }

  const kit::Node* find(const std::string& id) { return driver->window().find(id); }
  bool drawn(const std::string& id) { return find(id) != nullptr; }
  // Every text under the element, joined by "|".
  std::string text(const std::string& id) {
    const kit::Node* n = find(id);
    return n ? texts(*n) : std::string("<none>");
  }
  static std::string texts(const kit::Node& n) {
    std::string out = n.content;
    for (const auto& c : n.children) {
      std::string t = texts(c);
      if (!t.empty()) out += (out.empty() ? "" : "|") + t;
    }
    return out;
  }
  std::string all() { return driver->window().root() ? texts(*driver->window().root()) : std::string(); }
  bool has(const std::string& s) { return all().find(s) != std::string::npos; }
  bool clickable(const std::string& id) {
    const kit::Node* n = find(id);
    return n && n->extras && n->extras->click;
  }
  bool click(const std::string& id) {
    bool ok = driver->click(id);
    driver->run_until_parked();
    return ok;
  }
  // A change of the window's state, told as every change is: by a notify.
  template <class F>
  void with(F f) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      f(c, cx);
      cx.notify();
    });
    redraw();
  }
  model::Model& m() { return *const_cast<Cabwright&>(st()).shown_yard().model; }
};

}  // namespace window::test
