// The window's key table: eight groups, installed in this order.
#include <string>
#include <utility>
#include <vector>

#include "input/keys.h"
#include "window/keys/actions.h"

namespace window {

namespace {

template <class... A>
void register_all() {
  ((void)kit::register_action<A>(), ...);
}

template <std::size_t... N>
void register_picks(std::index_sequence<N...>) {
  register_all<Pick<N + 1>...>();
}

// Before main: a table written as text can name any action from the start.
[[maybe_unused]] const bool registered_at_start = (register_window_actions(), true);

using Bindings = std::vector<kit::KeyBinding>;

// The ten movement keys, bound alike under both root contexts where a line may or may not
// hold the focus.
void movement(Bindings& b, const std::string& c) {
  b.emplace_back("tab", Next{}, c);
  b.emplace_back("shift-tab", Previous{}, c);
  b.emplace_back("secondary-c", input::Copy{}, c);
  b.emplace_back("up", ChoiceUp{}, c);
  b.emplace_back("down", ChoiceDown{}, c);
  b.emplace_back("escape", Leave{}, c);
  b.emplace_back("secondary-end", JumpNewest{}, c);
  b.emplace_back("secondary-home", JumpOldest{}, c);
  b.emplace_back("pageup", PageUp{}, c);
  b.emplace_back("pagedown", PageDown{}, c);
}

template <std::size_t... N>
void picks(Bindings& b, const std::string& c, std::index_sequence<N...>) {
  (b.emplace_back(std::to_string(N + 1), Pick<N + 1>{}, c), ...);
}

void card_keys(Bindings& b) {
  const std::string c(CONTEXT_NO_LINE);
  b.emplace_back("x", Dismiss{}, c);
  b.emplace_back("shift-x", DismissAll{}, c);
  picks(b, c, std::make_index_sequence<9>());
  b.emplace_back("enter", Decide{}, c);
  b.emplace_back("secondary-enter", Approve{}, c);
  b.emplace_back("secondary-enter", Approve{}, std::string(CONTEXT_SETUP_SECRET));
  b.emplace_back("d", Decline{}, c);
  b.emplace_back("a", AskAbout{}, c);
  b.emplace_back("e", Expand{}, c);
  b.emplace_back("i", FocusWords{}, c);
  b.emplace_back("/", FocusFilter{}, c);
  b.emplace_back("?", ShowKeys{}, c);
}

void form_keys(Bindings& b) {
  const std::string c(CONTEXT_FORM);
  b.emplace_back("tab", FormNext{}, c);
  b.emplace_back("shift-tab", FormPrevious{}, c);
  b.emplace_back("enter", FormPress{}, c);
}

void switcher_keys(Bindings& b) {
  const std::string c(CONTEXT_SWITCH);
  b.emplace_back("up", ChoiceUp{}, c);
  b.emplace_back("down", ChoiceDown{}, c);
  b.emplace_back("enter", Decide{}, c);
  b.emplace_back("escape", Leave{}, c);
  b.emplace_back("+", AddYard{}, c);
  b.emplace_back("=", AddYard{}, c);
  b.emplace_back("?", ShowKeys{}, c);
}

template <std::size_t... N>
void yard_keys(Bindings& b, std::index_sequence<N...>) {
  b.emplace_back("secondary-y", SwitchYards{});
  (b.emplace_back("secondary-" + std::to_string(N + 1), Yard<N + 1>{}), ...);
}

void settings_keys(Bindings& b) {
  b.emplace_back("secondary-,", OpenSettings{});
  b.emplace_back("secondary-=", Larger{});
  b.emplace_back("secondary-+", Larger{});
  b.emplace_back("secondary--", Smaller{});
  b.emplace_back("secondary-0", UsualSize{});
  b.emplace_back("secondary-shift-l", NextLook{});
}

}  // namespace

void register_window_actions() {
  register_app_actions();
  register_all<Next, Previous, NextMode, PreviousMode, ChoiceUp, ChoiceDown, Decide, Approve, Decline, Dismiss,
               DismissAll, AskAbout, Expand, FocusWords, FocusFilter, Leave, ShowKeys, JumpNewest, JumpOldest,
               PageUp, PageDown, AddYard, FormNext, FormPrevious, FormPress>();
  register_picks(std::make_index_sequence<9>());
}

void bind_keys(kit::App& app) {
  register_window_actions();
  Bindings b;
  movement(b, std::string(CONTEXT_ANY));
  movement(b, std::string(CONTEXT_NO_LINE));
  card_keys(b);
  switcher_keys(b);
  form_keys(b);
  b.emplace_back("enter", AwayDetails{});
  b.emplace_back("secondary-[", PreviousMode{});
  b.emplace_back("secondary-]", NextMode{});
  yard_keys(b, std::make_index_sequence<9>());
  settings_keys(b);
  (void)app.bind_keys(std::move(b));
}

}  // namespace window
