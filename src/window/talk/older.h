// Older mail as the thread is scrolled up: its first line in view, the conversation's older
// page is read (once a page; the model asks for none while one is on its way).
#pragma once

#include "kit/window.h"
#include "window/cabwright.h"

namespace window::talk {

void read_older_at_top(Cabwright& w, kit::Window& window, Cabwright::Cx& cx);

}  // namespace window::talk
