// What the kit asks of the system: the clock, waking the UI thread, timers, windows and the
// clipboard. The Qt platform serves the program; the headless platform serves tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/geometry.h"
#include "kit/task.h"
#include "theme/appearance.h"
#include "util/result.h"

class QImage;

namespace kit {

class App;
class Window;

// The desktop's light or dark appearance.
using theme::Appearance;

enum class Cursor : std::uint8_t { Arrow, Pointer, Text, Move, ResizeColumn, ResizeRow, NotAllowed };

struct WindowOptions {
  Size size{960, 640};
  std::optional<Size> min_size;
  bool centered = true;
  std::string title;
  std::string app_id;
  bool focus = true;
  bool show = true;
};

// A shared decoded picture as it sits on the clipboard: encoded bytes and their format.
struct ClipboardImage {
  std::string format;  // "png", "jpeg", ...
  std::string bytes;
  bool operator==(const ClipboardImage&) const = default;
};

struct ClipboardItem {
  std::optional<std::string> text;
  std::optional<ClipboardImage> image;
  bool operator==(const ClipboardItem&) const = default;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void write(ClipboardItem item) = 0;
  virtual std::optional<ClipboardItem> read() = 0;
  void write_text(std::string text) { write(ClipboardItem{std::move(text), std::nullopt}); }
  // The X11 primary selection (what a middle click pastes), where the system has one.
  virtual void write_primary(std::string text) { (void)text; }
};

// One open system window, driven by a kit::Window.
class PlatformWindow {
 public:
  virtual ~PlatformWindow() = default;
  virtual void request_frame() = 0;
  virtual Size size() const = 0;
  virtual float scale() const = 0;
  virtual bool full_screen() const = 0;
  virtual bool active() const = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_cursor(Cursor c) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  virtual void raise() = 0;
  virtual void activate() = 0;
  virtual void minimize() = 0;
  virtual bool minimized() const = 0;
  virtual void toggle_maximized() = 0;
  virtual void start_move() = 0;
  virtual void close() = 0;
  // Where the input method draws its candidates, in window points.
  virtual void input_method_changed() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // The application this platform serves; called once by App's constructor.
  virtual void bind(App& app) = 0;
  virtual Instant now() = 0;
  // Any thread: the foreground queue has work.
  virtual void wake() = 0;
  // UI thread: call App::fire_timers at or after this time.
  virtual void timer_at(Instant at) = 0;
  virtual util::Result<std::unique_ptr<PlatformWindow>> open_window(const WindowOptions& o, Window& w) = 0;
  virtual Clipboard& clipboard() = 0;
  virtual void quit() = 0;
  virtual void activate() = 0;
  virtual Appearance appearance() = 0;
  virtual bool headless() const = 0;
};

}  // namespace kit
