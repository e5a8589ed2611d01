#include "kit/driver.h"

#include <QGuiApplication>
#include <QImage>

#include <cctype>

namespace kit {

namespace {

void ensure_gui() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "kit-driver";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives as long as the process
}

class FakeClipboard : public Clipboard {
 public:
  void write(ClipboardItem item) override { item_ = std::move(item); }
  std::optional<ClipboardItem> read() override { return item_; }
  void write_primary(std::string text) override { primary_ = std::move(text); }

  std::optional<std::string> primary_;

 private:
  std::optional<ClipboardItem> item_;
};

class FakeWindow : public PlatformWindow {
 public:
  explicit FakeWindow(const WindowOptions& o) : size_(o.size), title_(o.title) {}
  void request_frame() override {}
  Size size() const override { return size_; }
  float scale() const override { return scale_; }
  bool full_screen() const override { return full_; }
  bool active() const override { return active_; }
  void set_title(const std::string& t) override { title_ = t; }
  void set_cursor(Cursor c) override { cursor_ = c; }
  void show() override {
    visible_ = true;
    minimized_ = false;
  }
  void hide() override { visible_ = false; }
  bool visible() const override { return visible_; }
  void raise() override {}
  void activate() override { active_ = true; }
  void minimize() override { minimized_ = true; }
  bool minimized() const override { return minimized_; }
  void toggle_maximized() override {}
  void start_move() override { ++moves_; }
  void close() override { visible_ = false; }
  void input_method_changed() override {}

  Size size_;
  float scale_ = 1;
  bool full_ = false, active_ = false, visible_ = false, minimized_ = false;
  std::string title_;
  Cursor cursor_ = Cursor::Arrow;
  int moves_ = 0;
};

}  // namespace

class HeadlessPlatform : public Platform {
 public:
  void bind(App& app) override { app_ = &app; }
  Instant now() override { return now_; }
  void wake() override {}
  void timer_at(Instant) override {}
  util::Result<std::unique_ptr<PlatformWindow>> open_window(const WindowOptions& o, Window&) override {
    if (!fail_.empty()) {
      auto why = std::move(fail_);
      fail_.clear();
      return util::err(why);
    }
    auto w = std::make_unique<FakeWindow>(o);
    if (size_) w->size_ = *size_;
    return std::unique_ptr<PlatformWindow>(std::move(w));
  }
  Clipboard& clipboard() override { return clip_; }
  void quit() override { ++quits_; }
  void activate() override { ++activations_; }
  Appearance appearance() override { return Appearance::Light; }
  bool headless() const override { return true; }

  App* app_ = nullptr;
  Instant now_ = Instant{} + std::chrono::hours(1000);
  FakeClipboard clip_;
  int quits_ = 0, activations_ = 0;
  std::string fail_;
  std::optional<Size> size_;
};

Driver::Driver() {
  ensure_gui();
  auto p = std::make_unique<HeadlessPlatform>();
  platform_ = p.get();
  app_ = std::make_unique<App>(std::move(p));
  auto parker = std::make_shared<Parker>();
  app_->foreground()->set_parker(parker);
  app_->background().set_parker(parker);
  parker_ = parker;
}

Driver::~Driver() { app_.reset(); }

Window& Driver::window() { return *app_->windows().front(); }
bool Driver::has_window() { return !app_->windows().empty(); }

void Driver::run_until_parked() {
  for (int guard = 0; guard < 100000; ++guard) {
    auto seen = parker_->count();
    app_->fire_timers();
    bool ran = !app_->foreground()->idle();
    if (ran) app_->run_foreground();
    bool drew = false;
    for (auto* w : app_->windows()) {
      if (w->needs_draw()) {
        w->draw();
        // What the driver draws is shown.
        w->frame_shown();
        drew = true;
      }
    }
    if (ran || drew) continue;
    if (app_->background().in_flight() == 0) return;
    parker_->wait_past(seen);
  }
  std::fprintf(stderr, "kit driver: the application never parked\n");
  std::abort();
}

bool Driver::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto seen = parker_->count();
    run_until_parked();
    if (done()) return true;
    auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    parker_->wait_past_for(seen, left);
  }
}

void Driver::advance(Duration d) {
  run_until_parked();
  Instant target = platform_->now_ + d;
  for (;;) {
    auto next = app_->next_timer();
    if (!next || *next > target) break;
    if (*next > platform_->now_) platform_->now_ = *next;
    run_until_parked();
  }
  platform_->now_ = target;
  run_until_parked();
}

Instant Driver::now() const { return platform_->now_; }

namespace {
FakeWindow& fake(Window& w) { return static_cast<FakeWindow&>(*w.platform_window()); }

const char* const US_SHIFT = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";

char shifted(char c) {
  for (const char* p = US_SHIFT; *p; p += 2)
    if (p[0] == c) return p[1];
  return 0;
}
bool needs_shift(char c) {
  for (const char* p = US_SHIFT; *p; p += 2)
    if (p[1] == c) return true;
  return false;
}
}  // namespace

void Driver::resize(Size s) {
  platform_->size_ = s;
  for (auto* w : app_->windows()) {
    fake(*w).size_ = s;
    w->resized();
  }
  run_until_parked();
}

void Driver::set_scale(float s) {
  for (auto* w : app_->windows()) {
    fake(*w).scale_ = s;
    w->resized();
  }
  run_until_parked();
}

void Driver::set_appearance(Appearance a) {
  app_->set_appearance(a);
  run_until_parked();
}

void Driver::set_active(bool on) {
  for (auto* w : app_->windows()) {
    fake(*w).active_ = on;
    w->activation_changed(on);
  }
  run_until_parked();
}

void Driver::set_full_screen(bool on) {
  for (auto* w : app_->windows()) {
    fake(*w).full_ = on;
    w->resized();
  }
  run_until_parked();
}

void Driver::fail_next_open(std::string why) { platform_->fail_ = std::move(why); }

bool Driver::press(std::string_view keys) {
  auto k = Keystroke::parse(keys);
  if (!k) {
    std::fprintf(stderr, "kit driver: %s\n", k.error().c_str());
    return false;
  }
  Keystroke ks = *k;
  if (ks.key.size() == 1) {
    char c = ks.key[0];
    if (ks.mods.shift && shifted(c)) {
      ks.key.assign(1, shifted(c));
    } else if (needs_shift(c)) {
      ks.mods.shift = true;
    }
    if (!ks.mods.control && !ks.mods.alt && !ks.mods.platform) {
      char typed = ks.key[0];
      if (std::isalpha(static_cast<unsigned char>(typed)) && ks.mods.shift)
        typed = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
      ks.key_char.assign(1, typed);
    }
  } else if (ks.key == "space" && !ks.mods.control && !ks.mods.alt) {
    ks.key_char.assign(1, ' ');
  }
  bool taken = false;
  if (has_window()) {
    taken = window().key_down(KeyDownEvent{ks, false});
  } else {
    // Without a window only context-free bindings and application handlers act.
    for (auto* b : app_->keymap().matching(ks, {})) {
      auto a = b->action;
      if (app_->dispatch_app_action(*a)) {
        taken = true;
        break;
      }
    }
  }
  run_until_parked();
  return taken;
}

void Driver::type(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      press("enter");
      ++i;
      continue;
    }
    if (c < 0x80 && std::isprint(c) && c != ' ') {
      if (std::isupper(c)) {
        std::string k = "shift-";
        k.push_back(static_cast<char>(std::tolower(c)));
        press(k);
      } else {
        press(std::string(1, static_cast<char>(c)));
      }
      ++i;
      continue;
    }
    if (c == ' ') {
      press("space");
      ++i;
      continue;
    }
    std::size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    std::string ch(text.substr(i, n));
    Keystroke ks;
    ks.key = ch;
    ks.key_char = ch;
    if (has_window()) window().key_down(KeyDownEvent{ks, false});
    run_until_parked();
    i += n;
  }
}

void Driver::preedit(const std::string& text, std::optional<TextRange> selected) {
  window().preedit(text, selected);
  run_until_parked();
}

void Driver::commit(const std::string& text) {
  window().commit_text(text);
  run_until_parked();
}

std::optional<Rect> Driver::bounds(std::string_view id, std::size_t nth) {
  run_until_parked();
  if (!has_window()) return std::nullopt;
  auto* n = window().find(id, nth);
  if (!n) return std::nullopt;
  return n->rect;
}

void Driver::move_to(Point p, std::optional<MouseButton> pressed) {
  window().mouse_move(MouseMoveEvent{p, pressed, {}});
  run_until_parked();
}

void Driver::click_at(Point p, MouseButton b, int count) {
  window().mouse_move(MouseMoveEvent{p, std::nullopt, {}});
  run_until_parked();
  window().mouse_down(MouseDownEvent{b, p, {}, count});
  run_until_parked();
  if (has_window()) window().mouse_up(MouseUpEvent{b, p, {}, count});
  run_until_parked();
}

bool Driver::click(std::string_view id, std::size_t nth, MouseButton b, int count) {
  auto r = bounds(id, nth);
  if (!r) return false;
  click_at(r->center(), b, count);
  return true;
}

bool Driver::mouse_down(std::string_view id, std::size_t nth, MouseButton b) {
  auto r = bounds(id, nth);
  if (!r) return false;
  window().mouse_move(MouseMoveEvent{r->center(), std::nullopt, {}});
  window().mouse_down(MouseDownEvent{b, r->center(), {}, 1});
  run_until_parked();
  return true;
}

bool Driver::mouse_up(std::string_view id, std::size_t nth, MouseButton b) {
  auto r = bounds(id, nth);
  if (!r) return false;
  window().mouse_up(MouseUpEvent{b, r->center(), {}, 1});
  run_until_parked();
  return true;
}

bool Driver::hover(std::string_view id, std::size_t nth) {
  auto r = bounds(id, nth);
  if (!r) return false;
  move_to(r->center());
  return true;
}

void Driver::leave() {
  window().mouse_leave();
  run_until_parked();
}

bool Driver::wheel(std::string_view id, Point delta, std::size_t nth) {
  auto r = bounds(id, nth);
  if (!r) return false;
  window().wheel(ScrollWheelEvent{r->center(), delta, {}});
  run_until_parked();
  return true;
}

bool Driver::drop(std::string_view id, const std::vector<std::string>& paths, std::size_t nth) {
  auto r = bounds(id, nth);
  if (!r) return false;
  bool taken = window().drop_files(r->center(), paths);
  run_until_parked();
  return taken;
}

std::optional<ClipboardItem> Driver::clipboard() { return platform_->clip_.read(); }
void Driver::set_clipboard(ClipboardItem item) { platform_->clip_.write(std::move(item)); }
std::optional<std::string> Driver::primary() { return platform_->clip_.primary_; }

std::string Driver::dump() {
  run_until_parked();
  return has_window() ? window().dump() : std::string();
}

QImage Driver::render() {
  run_until_parked();
  return window().render_image();
}

util::Status<> Driver::render_png(const std::string& path) {
  QImage img = render();
  if (!img.save(QString::fromStdString(path), "PNG")) return util::err("the picture could not be written to " + path);
  return util::Done{};
}

int Driver::quits() const { return platform_->quits_; }
int Driver::activations() const { return platform_->activations_; }

}  // namespace kit
