// Key and action dispatch along the focus path, and scrolling by keys.
#include "kit/window.h"

#include <algorithm>

namespace kit {

namespace {

// Visits the path root first in the capture phase and innermost first in the bubble one,
// until `visit` answers true; answers whether it did.
template <class F>
bool along(const std::vector<const Node*>& path, Phase phase, F visit) {
  if (phase == Phase::Capture) return std::any_of(path.begin(), path.end(), visit);
  return std::any_of(path.rbegin(), path.rend(), visit);
}

}  // namespace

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
    auto listeners_take = [&](Phase phase) {
      return along(path, phase, [&](const Node* n) {
        if (!n->extras) return false;
        for (const auto& l : n->extras->actions)
          if (l.type == a.type() && l.phase == phase && call(l)) return true;
        return false;
      });
    };
    if (listeners_take(Phase::Capture) || listeners_take(Phase::Bubble)) return;
    if (app_.dispatch_app_action(a)) taken = true;
  });
  return taken;
}

// A key goes to the key listeners, then to the bindings that match it in the key contexts
// of the focus path, then as typing into a focused text, then to the scrolled box around
// the focus.
bool Window::key_down(const KeyDownEvent& e) {
  bool handled = false;
  dispatching([&] {
    if (tooltip_.shown) {
      tooltip_.shown = false;
      request_redraw();
    }
    auto path = focus_path();
    handled = key_listeners(path, e, Phase::Capture) || key_listeners(path, e, Phase::Bubble) ||
              bound_action(path, e) || type_into_focus(e) || keyboard_scroll(path, e.keystroke);
  });
  return handled;
}

// Answers whether a listener stopped the key.
bool Window::key_listeners(const std::vector<const Node*>& path, const KeyDownEvent& e, Phase phase) {
  return along(path, phase, [&](const Node* n) {
    if (!n->extras) return false;
    for (const auto& [ph, fn] : n->extras->key_down) {
      if (ph != phase) continue;
      fn(e, *this, app_);
      if (stopped_) return true;
    }
    return false;
  });
}

// Answers whether the action of a matching binding was taken.
bool Window::bound_action(const std::vector<const Node*>& path, const KeyDownEvent& e) {
  std::vector<std::string> contexts;
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    if (!(*it)->context.empty()) contexts.push_back((*it)->context);
  auto bindings = app_.keymap().matching(e.keystroke, contexts);
  // Actions are kept alive across the dispatch: a handler may bind keys.
  std::vector<std::shared_ptr<const ActionBase>> actions;
  for (auto* b : bindings) actions.push_back(b->action);
  for (auto& a : actions)
    if (dispatch_action(*a)) return true;
  return false;
}

// A key with a character and no command modifier types it into the focused text.
bool Window::type_into_focus(const KeyDownEvent& e) {
  const auto& m = e.keystroke.mods;
  if (e.keystroke.key_char.empty() || m.control || m.alt || m.platform) return false;
  auto* in = focused_input();
  if (!in) return false;
  in->replace_text(in->marked_range(), e.keystroke.key_char, *this, app_);
  return true;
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
    if (n->extras && n->extras->scroll) {
      if (k.key == "home") {
        n->extras->scroll->scroll_to_top();
        request_redraw();
        return true;
      }
      if (k.key == "end") {
        n->extras->scroll->scroll_to_end();
        request_redraw();
        return true;
      }
    }
    return false;
  }
  return false;
}

}  // namespace kit
