#include "input/keys.h"

#include <vector>

namespace input {

namespace {

template <class... A>
void register_all() {
  (kit::register_action<A>(), ...);
}

}  // namespace

void bind_keys(kit::App& app) {
  // A second call (a second application in one test process) finds the names taken by the
  // same types, which is fine.
  register_all<Submit, Newline, Up, Down, Left, Right, SelectLeft, SelectRight, WordLeft, WordRight,
               SelectWordLeft, SelectWordRight, Home, End, SelectHome, SelectEnd, Backspace, Delete,
               DeleteWordLeft, DeleteWordRight, SelectAll, Cut, Paste, Copy>();
  const std::string c(CONTEXT);
  std::vector<kit::KeyBinding> b;
  b.emplace_back("enter", Submit{}, c);
  b.emplace_back("shift-enter", Newline{}, c);
  b.emplace_back("up", Up{}, c);
  b.emplace_back("down", Down{}, c);
  b.emplace_back("left", Left{}, c);
  b.emplace_back("right", Right{}, c);
  b.emplace_back("shift-left", SelectLeft{}, c);
  b.emplace_back("shift-right", SelectRight{}, c);
  b.emplace_back("secondary-left", WordLeft{}, c);
  b.emplace_back("secondary-right", WordRight{}, c);
  b.emplace_back("secondary-shift-left", SelectWordLeft{}, c);
  b.emplace_back("secondary-shift-right", SelectWordRight{}, c);
  b.emplace_back("home", Home{}, c);
  b.emplace_back("end", End{}, c);
  b.emplace_back("shift-home", SelectHome{}, c);
  b.emplace_back("shift-end", SelectEnd{}, c);
  b.emplace_back("backspace", Backspace{}, c);
  b.emplace_back("shift-backspace", Backspace{}, c);
  b.emplace_back("delete", Delete{}, c);
  b.emplace_back("secondary-backspace", DeleteWordLeft{}, c);
  b.emplace_back("secondary-delete", DeleteWordRight{}, c);
  b.emplace_back("secondary-a", SelectAll{}, c);
  b.emplace_back("secondary-x", Cut{}, c);
  b.emplace_back("secondary-v", Paste{}, c);
  b.emplace_back("secondary-c", Copy{}, c);
  (void)app.bind_keys(std::move(b));
}

}  // namespace input
