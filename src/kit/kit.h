// The whole kit in one include.
//
// A program makes the Qt application, then `kit::App app(kit::qt_platform());`, binds its
// keys (`app.bind_keys({kit::KeyBinding("secondary-q", Quit{})})`), registers application
// handlers (`app.on_action<Quit>(...)`), opens its window with a root view
//
//   struct Root { kit::Node render(kit::Window&, kit::Context<Root>&); };
//   auto w = app.open_window<Root>(options, [](kit::Window&, kit::App& a) { return a.make_value(Root{}); });
//
// and runs `kit::run(app)`. Tests use `kit::Driver` in place of the Qt platform: the same
// views, with virtual time, a fake window, and keys, clicks and drops by element id.
//
// Rules worth knowing:
// - Everything but channels' senders and `Background::execute` belongs to the UI thread.
// - Change notices, events and deferred work run after the outermost update; a view calls
//   `cx.notify()` after changing what it draws.
// - Scroll offsets are 0 at the top and negative below it (`offset().y + max_offset().y`
//   is 0 at the bottom).
// - Every box is a flex container, a row unless `flex_col()`; items stretch across by
//   default (`items_start()` and friends change that).
// - An element's automatic minimum size is 0 (a text that does not wrap keeps its width):
//   rows shrink their texts before they overflow; use `flex_none()` for what must not.
// - Qt's keyword macros are off (QT_NO_KEYWORDS): use Q_SIGNALS, Q_SLOTS and Q_EMIT.
#pragma once

#include "kit/app.h"
#include "kit/channel.h"
#include "kit/element.h"
#include "kit/geometry.h"
#include "kit/image.h"
#include "kit/keys.h"
#include "kit/platform.h"
#include "kit/style.h"
#include "kit/task.h"
#include "kit/text.h"
#include "kit/window.h"
