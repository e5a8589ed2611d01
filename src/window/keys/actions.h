// The window's own actions: unit actions that reach the window through the listeners its
// drawing puts on the root element, bound to keys by `window::bind_keys`.
#pragma once

#include <cstddef>
#include <string_view>

#include "kit/app.h"
#include "kit/keys.h"
#include "window/app/actions.h"

namespace window {

#define WINDOW_ACTION(T)                                           \
  struct T : kit::Action<T> {                                      \
    static constexpr std::string_view NAME = "cabwright::" #T;     \
  };
WINDOW_ACTION(Next)
WINDOW_ACTION(Previous)
WINDOW_ACTION(NextMode)
WINDOW_ACTION(PreviousMode)
WINDOW_ACTION(ChoiceUp)
WINDOW_ACTION(ChoiceDown)
WINDOW_ACTION(Decide)
WINDOW_ACTION(Approve)
WINDOW_ACTION(Decline)
WINDOW_ACTION(Dismiss)
WINDOW_ACTION(DismissAll)
WINDOW_ACTION(AskAbout)
WINDOW_ACTION(Expand)
WINDOW_ACTION(FocusWords)
WINDOW_ACTION(FocusFilter)
WINDOW_ACTION(Leave)
WINDOW_ACTION(ShowKeys)
WINDOW_ACTION(JumpNewest)
WINDOW_ACTION(JumpOldest)
WINDOW_ACTION(PageUp)
WINDOW_ACTION(PageDown)
WINDOW_ACTION(AddYard)
// Within a form: the next and previous field or button, and a press of the focused button.
WINDOW_ACTION(FormNext)
WINDOW_ACTION(FormPrevious)
WINDOW_ACTION(FormPress)
#undef WINDOW_ACTION

inline constexpr std::string_view PICK_ACTION_NAMES[10]{
    "",
    "cabwright::Pick1",
    "cabwright::Pick2",
    "cabwright::Pick3",
    "cabwright::Pick4",
    "cabwright::Pick5",
    "cabwright::Pick6",
    "cabwright::Pick7",
    "cabwright::Pick8",
    "cabwright::Pick9",
};

// Option N of the shown card, N from 1 to 9.
template <std::size_t N>
  requires(N >= 1 && N <= 9)
struct Pick : kit::Action<Pick<N>> {
  static constexpr std::size_t NUMBER = N;
  static constexpr std::string_view NAME = PICK_ACTION_NAMES[N];
};

// Registers all 48 names: the seventeen of the application and the window's 31. It runs
// once when the program starts, before the application does; a second call is harmless.
void register_window_actions();

// The key contexts the window's bindings match in.
inline constexpr std::string_view CONTEXT_ANY = "Cabwright";
inline constexpr std::string_view CONTEXT_NO_LINE = "CabwrightNoLine";
inline constexpr std::string_view CONTEXT_SETUP_SECRET = "CabwrightSetupSecret";
inline constexpr std::string_view CONTEXT_SWITCH = "CabwrightSwitch";
// A form's own element: its keys act while one of its fields or buttons has the focus.
inline constexpr std::string_view CONTEXT_FORM = "CabwrightForm";

// Installs the window's 66 bindings in their eight groups, after the line's table and
// before "secondary-q".
void bind_keys(kit::App& app);

}  // namespace window
