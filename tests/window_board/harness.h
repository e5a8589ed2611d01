// The timetable's screens in a window of their own over the fake yard: the list's timetable
// beside the central pane the selection asks for, and the bead drawer while it holds a bead,
// drawn by the window state's own operations.
#pragma once

#include <functional>
#include <string>

#include "kit/window.h"
#include "theme/palette.h"
#include "window/board/paint.h"
#include "window/support.h"

namespace board_test {

using namespace std::chrono_literals;

// One depot with a backlog of seven, a faulty stage, a turning one of full seats, a terminal
// stage with a landing and an elsewhere bead; a quiet depot; one with an error; one bead on
// no line. Four arrivals of five travelling, one twice.
inline const char* const FLOWS = R"({"travelling":5,"depots":[
 {"name":"main-depot","kind":"git","travelling":5,"elsewhere":[{"bead":"cw-30","title":"Somewhere else"}],
  "flows":[{"name":"main","type":"build","source":"shuntr.toml","landings":[{"bead":"cw-20","title":"Landed one","landed_at":"2026-12-27T11:00:00Z"}],
   "stages":[
    {"stage":"backlog","group":"crew","beads":[{"bead":"bk-1","title":"Back 1"},{"bead":"bk-2","title":"Back 2"},{"bead":"bk-3","title":"Back 3"},{"bead":"bk-4","title":"Back 4"},{"bead":"bk-5","title":"Back 5"},{"bead":"bk-6","title":"Back 6"},{"bead":"bk-7","title":"Back 7"}]},
    {"stage":"to-do","group":"crew","lamp":"fault","beads":[{"bead":"cw-10","title":"Held one","remark":"held by ann","held_by":"ann","tone":"red"}]},
    {"stage":"doing","group":"crew","lamp":"turn","limit":2,"taken":2,"beads":[
      {"bead":"cw-11","title":"Worked one","working":true,"worker":"drovr able","kind":"review","model":"m1","entered_stage_at":"2026-12-27T10:00:00Z"},
      {"bead":"cw-12","title":"Waiting one","remark":"waits for ann","entered_stage_at":"2026-12-27T11:59:30Z"}]},
    {"stage":"review","group":"people","human":true,"lamp":"fault","beads":[]},
    {"stage":"done","terminal":true,"beads":[]}]}]},
 {"name":"quiet-depot","travelling":0},
 {"name":"broken depot","travelling":0,"error":"cannot read shuntr.toml"}],
 "unassigned":[{"bead":"cw-40","title":"Loose one","expected":"—","remark":"waits for ann"}]})";

inline const char* const ARRIVALS = R"({"rows":[
 {"bead":"cw-11","title":"Worked one","platform":"2","line":"main","expected":"12:30","remark":"on time"},
 {"bead":"cw-12","title":"Waiting one","platform":"1","line":"main","expected":"—","remark":"waits for ann"},
 {"bead":"cw-10","title":"Held one","platform":"3","line":"","expected":"","remark":"held by ann","held_by":"ann"},
 {"bead":"cw-11","title":"Worked one","platform":"2","line":"main","expected":"12:30","remark":"on time"}]})";

// The root view: the window state drawn by the operations under test.
struct Probe {
  kit::Entity<window::Cabwright> cab;
  kit::Subscription redraws;
  kit::Node render(kit::Window& win, kit::Context<Probe>&) {
    return cab.update([&](window::Cabwright& c, window::Cabwright::Cx& cx) {
      const theme::Palette& p = theme::Palette::light();
      kit::Node root = kit::div().with_id("probe").size_full().flex_row().text_color(window::board::ink(p.text));
      if (!c.shown_yard().model) return root;
      const model::Model& m = *c.shown_yard().model;
      root.child(kit::div().with_id("list").w(kit::px(240)).flex_none().flex_col().child(c.list_timetable(m, p, cx)));
      kit::Node pane = kit::div().with_id("talk").flex_1().flex_col().min_w(kit::px(0)).h_full();
      const auto& s = m.selected;
      if (s && s->is<model::Selected::Arrivals>()) pane.child(c.talk_arrivals(m, p, win, cx));
      if (s && s->is<model::Selected::NoLine>()) pane.child(c.talk_no_line(m, p, win, cx));
      if (const auto* l = s ? s->as<model::Selected::Line>() : nullptr) {
        pane.child(c.talk_line(m, l->name, p, win, cx));
      }
      if (const auto* b = s ? s->as<model::Selected::Bead>() : nullptr) {
        pane.child(c.talk_bead(b->name, m, c.view.bead_scroll, p, win, cx));
      }
      root.child(std::move(pane));
      if (c.drawer_bead) {
        root.child(kit::div().with_id("drawer").w(kit::px(270)).flex_none().flex_col().h_full()
                       .child(c.talk_bead(*c.drawer_bead, m, c.view.drawer_scroll, p, win, cx)));
      }
      return root;
    });
  }
};

class Board : public window::test::Harness {
 protected:
  Board() {
    window::test::serve_ann(*yard);
    yard->result("Flows", FLOWS);
    yard->result("Arrivals", ARRIVALS);
    yard->handle("Bead", [this](const support::Request& r, support::Peer& peer) {
      for (const auto& [id, json] : beads) {
        if (r.body.find("\"" + id + "\"") != std::string::npos) {
          peer.write(support::envelope(R"({"result":)" + json + "}"));
          return;
        }
      }
      peer.write(support::envelope(R"({"error":{"code":"not-found","message":"no such bead"}})"));
    });
  }

  // The beads the yard answers, by id, as JSON.
  std::map<std::string, std::string> beads = {
      {"cw-11", R"({"id":"cw-11","title":"Worked one","body":"The *body*.","stage":"doing","labels":["main","ui"],
        "notes":[{"seq":2,"author":"able","text":"second","at":"2026-12-27T10:05:00Z"},
                 {"seq":1,"author":"baker","text":"first","at":"2026-12-27T10:00:00Z"}],
        "asks":[{"ask":1,"state":"open"},{"ask":2,"state":"open"}]})"},
      {"cw-40", R"({"id":"cw-40","title":"Loose one","stage":"todo","asks":[{"ask":1,"state":"open"}]})"},
      {"cw-30", R"({"id":"cw-30","title":"Somewhere else","stage":"parked"})"},
  };

  // Opens the window on the fake yard in the timetable mode, at the arrivals.
  // With `offered` false the yard's program knows neither the arrivals nor the flows.
  void open_board(kit::Size size = {960, 640}, bool offered = true) {
    yard::Env env;
    env.socket = yard->server().socket_path();
    driver->resize(size);
    driver->open<Probe>([&](kit::Window& win, kit::App& app) {
      w = window::Cabwright::watching(env, "ann", settings_path(), win, app, means());
      return app.make<Probe>([&](kit::Context<Probe>&) {
        return Probe{w, app.observe(w, [&win] { win.request_redraw(); })};
      });
    });
    ASSERT_TRUE(until([offered](const window::Cabwright& c) {
      if (!c.shown_yard().model) return false;
      return offered ? !c.shown_yard().model->flows.depots.empty()
                     : c.shown_yard().model->no_flows && c.shown_yard().model->no_arrivals;
    }));
    act([](window::Cabwright& c, window::Cabwright::Cx& cx) {
      c.change(cx, [](model::Model& m) { return m.show(model::Mode::Timetable, model::Selected::Arrivals{}); });
    });
  }

  kit::Window& win() { return driver->window(); }
  const kit::Node* find(std::string_view id, std::size_t nth = 0) {
    driver->run_until_parked();
    return win().find(id, nth);
  }
  bool drawn(std::string_view id) { return find(id) != nullptr; }
  // The texts of an element and everything in it, joined by "|".
  std::string texts(std::string_view id, std::size_t nth = 0) {
    const kit::Node* n = find(id, nth);
    if (!n) return "<none>";
    std::vector<std::string> out;
    collect(*n, out);
    std::string joined;
    for (std::size_t i = 0; i < out.size(); ++i) joined += (i ? "|" : "") + out[i];
    return joined;
  }
  // The colour of the element's first text.
  std::string color(std::string_view id) {
    const kit::Node* n = find(id);
    while (n && n->kind != kit::Node::Kind::Text) n = n->children.empty() ? nullptr : &n->children.back();
    if (!n) return "<none>";
    return n->style.text.color.value_or(n->resolved.color).hex();
  }
  static std::string hex(theme::Color c) { return window::board::ink(c).hex(); }
  const theme::Palette& pal() { return theme::Palette::light(); }

  // The first text node whose words are exactly these.
  const kit::Node* text_node(std::string_view words) {
    driver->run_until_parked();
    return find_text(*win().root(), words);
  }

  void select(model::Selected row) {
    act([&](window::Cabwright& c, window::Cabwright::Cx& cx) { c.select(row, cx); });
  }
  bool bead_read(const std::string& id) {
    return until(
        [&](const window::Cabwright& c) { return c.shown_yard().model && c.shown_yard().model->beads.count(id); });
  }

 private:
  static void collect(const kit::Node& n, std::vector<std::string>& out) {
    if (n.kind == kit::Node::Kind::Text) out.push_back(n.content);
    for (const auto& c : n.children) collect(c, out);
  }
  static const kit::Node* find_text(const kit::Node& n, std::string_view words) {
    if (n.kind == kit::Node::Kind::Text && n.content == words) return &n;
    for (const auto& c : n.children) {
      if (const kit::Node* f = find_text(c, words)) return f;
    }
    return nullptr;
  }
};

}  // namespace board_test
