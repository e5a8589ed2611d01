// The frame's tests: the window's harness with the strip's gestures recorded and models
// made by hand.
#pragma once

#include "input/keys.h"
#include "window/support.h"

namespace window::test {

struct Frame : Harness {
  std::vector<titlebar::Gesture> gestures;
  int menus = 0;

  firstrun::Means frame_means() {
    firstrun::Means m = means();
    m.gesture = [this](titlebar::Gesture g, kit::Window&, kit::App&) { gestures.push_back(g); };
    m.open_menu = [this] { ++menus; };
    return m;
  }
  // The window on a yard that is never reached, so that each test sets its own state.
  void open_frame(std::function<void(firstrun::Means&)> adjust = {}, std::string socket = "/nowhere/yard.sock") {
    firstrun::Means m = frame_means();
    refuse_threads = true;
    if (adjust) adjust(m);
    input::bind_keys(driver->app());
    watch(env_at(std::move(socket)), std::move(m), settings_path());
    // A yard that answers nothing yet: no trouble, so the yard's own panes stand.
    act([](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().trouble.reset();
      c.shown_yard().trouble_kind = state::NoTrouble;
      c.status_words.clear();
      cx.notify();
    });
  }
  kit::Window& win() { return driver->window(); }
  // A line's text replaced, as typing or a paste does, and what follows run.
  void set_line(const kit::Entity<input::Line>& line, std::string text) {
    line.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(text), lx); });
    driver->run_until_parked();
  }
  std::string context() { return win().root()->context; }
  // The text of a drawn element, or a mark that it is not drawn.
  std::string text_of(std::string_view id) {
    const kit::Node* n = win().find(id);
    return n ? n->content : "(not drawn)";
  }
  bool drawn(std::string_view id) { return win().find(id) != nullptr; }
  // The texts of the tooltip on screen.
  std::string tooltip_text() {
    std::string out;
    std::function<void(const kit::Node&)> walk = [&](const kit::Node& n) {
      out += n.content;
      for (const auto& c : n.children) walk(c);
    };
    if (const kit::Node* t = win().tooltip_root()) walk(*t);
    return out;
  }
};

// A model with `unread` waiting letters, `decisions` beads with an open ask, and notices.
inline model::Model model_with(std::size_t unread, std::size_t decisions, std::size_t notices = 0) {
  model::Model m;
  for (std::size_t i = 0; i < unread; ++i) m.waiting[i + 1] = model::Waiting{"cy", false};
  for (std::size_t i = 0; i < decisions; ++i) {
    api::OpenAsk a;
    a.bead = "b-" + std::to_string(i + 1);
    a.ask = 1;
    a.question = "which one?";
    m.open_asks.push_back(a);
  }
  for (std::size_t i = 0; i < notices; ++i) {
    api::Notification n;
    n.seq = i + 1;
    n.text = "a notice";
    m.notifications.push_back(n);
  }
  return m;
}

}  // namespace window::test
