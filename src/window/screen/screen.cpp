// The session screen overlay: opening it over the talk pane, reading the pane's text from
// the yard, and applying only the answer of the read it waits for.
#include "kit/window.h"
#include "window/cabwright.h"

namespace window {

namespace {

constexpr std::string_view NOT_OVER_LINK = "a session's screen is not read over the link";

bool read_elsewhere(const api::Error& e) {
  const auto* refused = std::get_if<api::Error::Refused>(&e.value);
  return refused != nullptr && refused->message.starts_with(NOT_OVER_LINK);
}

}  // namespace

void Cabwright::open_screen(const std::string& session, kit::Window& window, Cx& cx) {
  std::optional<kit::FocusHandle> back;
  if (layers.screen_open) {
    back = layers.screen_open->back;
  } else {
    back = focused_handle(window);
  }
  layers.screen_open = screen::ScreenOpen{session, {screen::Shown::Reading{}}, back, 0};
  window.focus(focus);
  read_screen(cx);
  cx.notify();
}

void Cabwright::read_screen(Cx& cx) {
  if (!layers.screen_open) return;
  layers.screen_open->stamp = ++layers.screen_reads;
  cx.notify();
  if (shown_yard().model && shown_yard().model->screens_off) {
    layers.screen_open->shown = {screen::Shown::Elsewhere{}};
    return;
  }
  layers.screen_open->shown = {screen::Shown::Reading{}};
  const std::string session = layers.screen_open->session;
  const std::uint64_t stamp = layers.screen_open->stamp;
  ask_in(
      shown_yard().key, cx, [session](const api::Client& c, const std::string&) { return c.session_screen(session); },
      [session, stamp](Cabwright& w, std::uint64_t yard_key, auto answer, Cx& cx) {
        w.screen_read(yard_key, session, stamp, std::move(answer), cx);
      });
}

void Cabwright::screen_read(std::uint64_t yard_key, const std::string& session, std::uint64_t stamp,
                            util::Result<api::SessionScreen, api::Error> answer, Cx& cx) {
  if (yard_key != shown_yard().key || !layers.screen_open || layers.screen_open->session != session ||
      layers.screen_open->stamp != stamp)
    return;
  if (answer) {
    layers.screen_open->shown = {screen::Shown::Lines{ansi::parse(answer->screen)}};
  } else if (read_elsewhere(answer.error())) {
    if (shown_yard().model) shown_yard().model->screens_off = true;
    layers.screen_open->shown = {screen::Shown::Elsewhere{}};
  } else {
    layers.screen_open->shown = {screen::Shown::Failed{"the screen could not be read: " + answer.error().to_string()}};
  }
  cx.notify();
}

void Cabwright::shut_screen(kit::Window& window, Cx& cx) {
  std::optional<kit::FocusHandle> back = layers.screen_open ? layers.screen_open->back : std::nullopt;
  layers.screen_open.reset();
  window.focus(back.value_or(focus));
  cx.notify();
}

}  // namespace window
