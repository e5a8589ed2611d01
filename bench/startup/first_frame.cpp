#include "first_frame.h"

#include <xcb/damage.h>

#include <poll.h>

#include <cstdint>
#include <cstdlib>

namespace startup {

FirstFrame::FirstFrame(const std::string& display) {
  connection_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection_) != 0) return;
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
  if (damage == nullptr || damage->present == 0) return;
  // The extension answers nothing until its version has been agreed.
  auto* version = xcb_damage_query_version_reply(
      connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
      nullptr);
  if (version == nullptr) return;
  std::free(version);

  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  auto* error = xcb_request_check(
      connection_, xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK, &mask));
  if (error != nullptr) {
    std::free(error);
    return;
  }
  damage_event_ = damage->first_event + XCB_DAMAGE_NOTIFY;
}

FirstFrame::~FirstFrame() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

bool FirstFrame::handle(const xcb_generic_event_t& event) {
  const int type = event.response_type & 0x7f;
  if (type == damage_event_) {
    const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
    // Emptied, so that the next drawing is told again.
    xcb_damage_subtract(connection_, notify.damage, XCB_NONE, XCB_NONE);
    xcb_flush(connection_);
    return mapped_.count(notify.drawable) != 0;
  }
  switch (type) {
    case XCB_CREATE_NOTIFY: {
      // Watched from its creation, before the program can map it and draw.
      const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
      windows_.insert(created.window);
      xcb_damage_create(connection_, xcb_generate_id(connection_), created.window,
                        XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      xcb_flush(connection_);
      break;
    }
    case XCB_MAP_NOTIFY:
      mapped_.insert(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
      break;
    case XCB_DESTROY_NOTIFY: {
      const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
      windows_.erase(window);
      mapped_.erase(window);
      break;
    }
    default:
      // Errors (a window gone before its damage was made) and everything else.
      break;
  }
  return false;
}

bool FirstFrame::next_event(std::chrono::steady_clock::time_point deadline, bool& drawn) {
  drawn = false;
  xcb_generic_event_t* event = xcb_poll_for_event(connection_);
  while (event == nullptr) {
    if (xcb_connection_has_error(connection_) != 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
    event = xcb_poll_for_event(connection_);
  }
  drawn = handle(*event);
  std::free(event);
  return true;
}

std::optional<std::chrono::steady_clock::time_point> FirstFrame::wait(std::chrono::steady_clock::time_point deadline) {
  if (!ready()) return std::nullopt;
  mapped_.clear();
  bool drawn = false;
  while (next_event(deadline, drawn)) {
    if (drawn) return std::chrono::steady_clock::now();
  }
  return std::nullopt;
}

std::optional<std::chrono::steady_clock::time_point> FirstFrame::next_drawing(
    std::chrono::steady_clock::time_point deadline) {
  if (!ready()) return std::nullopt;
  bool drawn = false;
  while (next_event(deadline, drawn)) {
    if (drawn) return std::chrono::steady_clock::now();
  }
  return std::nullopt;
}

bool FirstFrame::settle(std::chrono::milliseconds quiet, std::chrono::steady_clock::time_point deadline,
                        std::size_t* drawings) {
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + quiet;
    if (until > deadline) return false;
    if (!next_drawing(until)) return true;
    if (drawings != nullptr) ++*drawings;
  }
}

bool FirstFrame::wait_empty(std::chrono::steady_clock::time_point deadline) {
  if (!ready()) return false;
  bool drawn = false;
  while (!windows_.empty()) {
    if (!next_event(deadline, drawn)) return false;
  }
  return true;
}

}  // namespace startup
