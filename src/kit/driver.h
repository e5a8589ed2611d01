// The headless driver for tests: a platform with virtual time and fake windows, and the
// operator's keys, typing, clicks and drops by element id.
//
// Scheduling is deterministic: `run_until_parked` runs foreground work, due timers and
// frames until nothing is left, waiting for background jobs in flight; time moves only by
// `advance`.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/app.h"
#include "kit/window.h"

namespace kit {

class HeadlessPlatform;

class Driver {
 public:
  Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver();

  App& app() { return *app_; }

  template <class V>
  Window& open(std::function<Entity<V>(Window&, App&)> build, WindowOptions o = {}) {
    auto h = app_->open_window<V>(std::move(o), std::move(build));
    run_until_parked();
    return *app_->window(*h);
  }
  // The first open window (the test's window).
  Window& window();
  bool has_window();

  void run_until_parked();
  // Runs until `done` holds, waiting for posts from other threads (a yard's follow thread)
  // for at most `limit` of wall-clock time; answers whether it came to hold.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
  void advance(Duration d);
  Instant now() const;

  // The fake system window.
  void resize(Size s);
  void set_scale(float s);
  void set_appearance(Appearance a);
  void set_active(bool active);
  void set_full_screen(bool on);
  // Fails the next window opening with this sentence.
  void fail_next_open(std::string why);

  // Keys as bindings are written ("secondary-shift-l", "?", "enter"), on a US layout:
  // "?" is shift-/ and "shift-/" is "?". Answers whether anything took the key.
  bool press(std::string_view keys);
  // Each character as a key press (through the key table), "\n" as enter.
  void type(std::string_view text);
  void preedit(const std::string& text, std::optional<TextRange> selected = std::nullopt);
  void commit(const std::string& text);

  // Mouse by element id (the centre of its bounds); false when no such element is drawn.
  bool click(std::string_view id, std::size_t nth = 0, MouseButton b = MouseButton::Left, int count = 1);
  bool mouse_down(std::string_view id, std::size_t nth = 0, MouseButton b = MouseButton::Left);
  bool mouse_up(std::string_view id, std::size_t nth = 0, MouseButton b = MouseButton::Left);
  bool hover(std::string_view id, std::size_t nth = 0);
  void move_to(Point p, std::optional<MouseButton> pressed = std::nullopt);
  void click_at(Point p, MouseButton b = MouseButton::Left, int count = 1);
  void leave();
  bool wheel(std::string_view id, Point delta, std::size_t nth = 0);
  bool drop(std::string_view id, const std::vector<std::string>& paths, std::size_t nth = 0);
  std::optional<Rect> bounds(std::string_view id, std::size_t nth = 0);

  std::optional<ClipboardItem> clipboard();
  void set_clipboard(ClipboardItem item);
  // What was last put on the primary selection.
  std::optional<std::string> primary();

  std::string dump();
  QImage render();
  util::Status<> render_png(const std::string& path);

  int quits() const;
  int activations() const;

 private:
  HeadlessPlatform* platform_;
  std::shared_ptr<Parker> parker_;
  std::unique_ptr<App> app_;
};

}  // namespace kit
