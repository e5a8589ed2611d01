// The line's actions and its key table, in the key context "Line".
#pragma once

#include <string_view>

#include "kit/app.h"
#include "kit/keys.h"

namespace input {

#define INPUT_ACTION(T, N)                            \
  struct T : kit::Action<T> {                         \
    static constexpr std::string_view NAME = "line::" N; \
  };
INPUT_ACTION(Submit, "Submit")
INPUT_ACTION(Newline, "Newline")
INPUT_ACTION(Up, "Up")
INPUT_ACTION(Down, "Down")
INPUT_ACTION(Left, "Left")
INPUT_ACTION(Right, "Right")
INPUT_ACTION(SelectLeft, "SelectLeft")
INPUT_ACTION(SelectRight, "SelectRight")
INPUT_ACTION(WordLeft, "WordLeft")
INPUT_ACTION(WordRight, "WordRight")
INPUT_ACTION(SelectWordLeft, "SelectWordLeft")
INPUT_ACTION(SelectWordRight, "SelectWordRight")
INPUT_ACTION(Home, "Home")
INPUT_ACTION(End, "End")
INPUT_ACTION(SelectHome, "SelectHome")
INPUT_ACTION(SelectEnd, "SelectEnd")
INPUT_ACTION(Backspace, "Backspace")
INPUT_ACTION(Delete, "Delete")
INPUT_ACTION(DeleteWordLeft, "DeleteWordLeft")
INPUT_ACTION(DeleteWordRight, "DeleteWordRight")
INPUT_ACTION(SelectAll, "SelectAll")
INPUT_ACTION(Cut, "Cut")
INPUT_ACTION(Paste, "Paste")
// The line editor's copy; the window binds it in its own context to its own copy too.
INPUT_ACTION(Copy, "Copy")
#undef INPUT_ACTION

// The context the line's element carries.
inline constexpr std::string_view CONTEXT = "Line";

// Registers the line's actions and installs its bindings, all in the context "Line".
// Called once at launch, before the window's own table.
void bind_keys(kit::App& app);

}  // namespace input
