// Watches an X display for the first frame a newly started program draws: the first
// damage to its first mapped top-level window; and for each drawing after it.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace startup {

// The program timed: the build's cabwright, or the one CABWRIGHT_BENCH_PROGRAM names, so
// that two builds can be set side by side in alternating runs.
inline std::string program_under_test(const char* built) {
  const char* chosen = std::getenv("CABWRIGHT_BENCH_PROGRAM");
  return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

class FirstFrame {
 public:
  // Connects to the display; `ready()` is false when it or its DAMAGE extension is missing.
  explicit FirstFrame(const std::string& display);
  ~FirstFrame();
  FirstFrame(const FirstFrame&) = delete;
  FirstFrame& operator=(const FirstFrame&) = delete;

  bool ready() const { return damage_event_ >= 0; }

  // Waits until a window mapped since the last call is first drawn into; none when
  // nothing was drawn by `deadline`. Every window created on the display from now on is
  // watched, so that a program that paints at once is not missed.
  std::optional<std::chrono::steady_clock::time_point> wait(std::chrono::steady_clock::time_point deadline);

  // Waits for the next drawing into any mapped window seen so far; none by `deadline`.
  std::optional<std::chrono::steady_clock::time_point> next_drawing(std::chrono::steady_clock::time_point deadline);

  // Waits until nothing has been drawn for `quiet`; false when drawing goes on until
  // `deadline`. `drawings`, when given, counts the drawings seen meanwhile.
  bool settle(std::chrono::milliseconds quiet, std::chrono::steady_clock::time_point deadline,
              std::size_t* drawings = nullptr);

  // Waits until every window seen so far is gone, so that the next program starts on an
  // empty display. False at the deadline.
  bool wait_empty(std::chrono::steady_clock::time_point deadline);

 private:
  // Handles one event; answers whether it was a mapped window's first damage.
  bool handle(const xcb_generic_event_t& event);
  bool next_event(std::chrono::steady_clock::time_point deadline, bool& drawn);

  xcb_connection_t* connection_ = nullptr;
  int damage_event_ = -1;
  std::set<xcb_window_t> windows_;
  std::set<xcb_window_t> mapped_;
};

}  // namespace startup
