// Key and action dispatch along the focus path, and scrolling by keys.
#include "kit/window.h"

#include <algorithm>

namespace kit {

bool Window::dispatch_action(const ActionBase& a) {
  auto path = focus_path();
  bool taken = false;
  app_.batch([&] {
    auto call = [&](const ActionListener& l) {
      propagating_ = false;
      l.fn(a, *this, app_);
      if (!propagating_) taken = true;
      return taken;
    };
    for (const Node* n : path) {
      if (!n->x) continue;
      for (const auto& l : n->x->actions)
        if (l.type == a.type() && l.phase == Phase::Capture && call(l)) return;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Node* n = *it;
      if (!n->x) continue;
      for (const auto& l : n->x->actions)
        if (l.type == a.type() && l.phase == Phase::Bubble && call(l)) return;
    }
    if (app_.dispatch_app_action(a)) taken = true;
  });
  return taken;
}

bool Window::key_down(const KeyDownEvent& e) {
  bool handled = false;
  App* app = &app_;
  dispatching([&] {
    if (tooltip_.shown) {
      tooltip_.shown = false;
      request_redraw();
    }
    auto path = focus_path();
    for (const Node* n : path) {
      if (!n->x) continue;
      for (const auto& [ph, fn] : n->x->key_down) {
        if (ph != Phase::Capture) continue;
        fn(e, *this, *app);
        if (stopped_) {
          handled = true;
          return;
        }
      }
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Node* n = *it;
      if (!n->x) continue;
      for (const auto& [ph, fn] : n->x->key_down) {
        if (ph != Phase::Bubble) continue;
        fn(e, *this, *app);
        if (stopped_) {
          handled = true;
          return;
        }
      }
    }
    std::vector<std::string> contexts;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      if (!(*it)->context.empty()) contexts.push_back((*it)->context);
    auto bindings = app->keymap().matching(e.keystroke, contexts);
    // Actions are kept alive across the dispatch: a handler may bind keys.
    std::vector<std::shared_ptr<const ActionBase>> actions;
    for (auto* b : bindings) actions.push_back(b->action);
    for (auto& a : actions) {
      if (dispatch_action(*a)) {
        handled = true;
        return;
      }
    }
    const auto& m = e.keystroke.mods;
    if (!e.keystroke.key_char.empty() && !m.control && !m.alt && !m.platform) {
      if (auto* in = focused_input()) {
        in->replace_text(in->marked_range(), e.keystroke.key_char, *this, *app);
        handled = true;
        return;
      }
    }
    if (keyboard_scroll(path, e.keystroke)) handled = true;
  });
  return handled;
}

bool Window::keyboard_scroll(const std::vector<const Node*>& path, const Keystroke& k) {
  if (k.mods.any()) return false;
  float line = 3 * rem_;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Node* n = *it;
    if (n->style.overflow_y != Overflow::Scroll) continue;
    float page = std::max(line, n->rect.h - line);
    std::vector<int> p;
    for (std::size_t i = 0; i < flat_.size(); ++i)
      if (flat_[i].node == n) {
        for (int q = static_cast<int>(i); q >= 0; q = flat_[static_cast<std::size_t>(q)].parent) p.push_back(q);
        std::reverse(p.begin(), p.end());
        break;
      }
    if (p.empty()) return false;
    if (k.key == "up") return scroll_by(p, {0, line});
    if (k.key == "down") return scroll_by(p, {0, -line});
    if (k.key == "pageup") return scroll_by(p, {0, page});
    if (k.key == "pagedown") return scroll_by(p, {0, -page});
    if (n->x && n->x->scroll) {
      if (k.key == "home") {
        n->x->scroll->scroll_to_top();
        request_redraw();
        return true;
      }
      if (k.key == "end") {
        n->x->scroll->scroll_to_end();
        request_redraw();
        return true;
      }
    }
    return false;
  }
  return false;
}

}  // namespace kit
