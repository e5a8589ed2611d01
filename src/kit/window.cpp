// The window itself: what it forwards to the system window, closing, redrawing, its
// observers and the state kept per element id.
#include "kit/window.h"

#include <utility>

namespace kit {

Window::Window(App& app, WindowHandle handle) : app_(app), handle_(handle), text_(std::make_unique<TextSystem>()) {}

Window::~Window() = default;

Size Window::size() const { return pw_ ? pw_->size() : Size{}; }
float Window::scale() const { return pw_ ? pw_->scale() : 1.f; }
bool Window::full_screen() const { return pw_ && pw_->full_screen(); }
bool Window::active() const { return pw_ && pw_->active(); }
bool Window::visible() const { return pw_ && pw_->visible(); }
bool Window::minimized() const { return pw_ && pw_->minimized(); }
void Window::set_title(const std::string& t) {
  if (pw_) pw_->set_title(t);
}
void Window::hide() {
  if (pw_) pw_->hide();
}
void Window::show() {
  if (pw_) pw_->show();
}
void Window::raise() {
  if (pw_) pw_->raise();
}
void Window::activate() {
  if (pw_) pw_->activate();
}
void Window::minimize() {
  if (pw_) pw_->minimize();
}
void Window::toggle_maximized() {
  if (pw_) pw_->toggle_maximized();
}
void Window::start_move() {
  if (pw_) pw_->start_move();
}

void Window::request_close() { close_requested(); }

bool Window::close_requested() {
  bool ok = true;
  if (should_close_) {
    auto fn = should_close_;
    app_.batch([&] { ok = fn(*this, app_); });
  }
  if (ok) app_.close_window(handle_);
  return ok;
}

void Window::request_redraw() {
  if (!dirty_) {
    dirty_ = true;
    if (pw_) pw_->request_frame();
  }
}

void Window::on_next_frame(std::function<void(Window&, App&)> fn) {
  next_frame_.push_back(std::move(fn));
  request_redraw();
}

void Window::on_frame_shown(std::function<void(Window&, App&)> fn) {
  frame_shown_.push_back(std::move(fn));
  request_redraw();
}

void Window::frame_shown() {
  if (frame_shown_.empty()) return;
  auto shown = std::exchange(frame_shown_, {});
  app_.batch([&] {
    for (auto& fn : shown) fn(*this, app_);
  });
}

void Window::set_rem_size(float points) {
  if (points != rem_) {
    rem_ = points;
    request_redraw();
  }
}

Subscription Window::observe_activation(std::function<void(Window&, App&)> fn) {
  return activation_observers_.add(std::move(fn));
}

Subscription Window::observe_appearance(std::function<void(Window&, App&)> fn) {
  return appearance_observers_.add(std::move(fn));
}

void Window::on_should_close(std::function<bool(Window&, App&)> fn) { should_close_ = std::move(fn); }

void Window::notify_observers(Listeners<Window&, App&>& list) {
  app_.batch([&] { list.call(*this, app_); });
}

// The redraw is asked for before the observers hear it: one of them may close the window,
// which goes as their update ends.
void Window::activation_changed(bool active) {
  // The system may say it more than once (focus and activation events).
  if (last_active_ == active) return;
  last_active_ = active;
  request_redraw();
  notify_observers(activation_observers_);
}

void Window::appearance_changed() {
  request_redraw();
  notify_observers(appearance_observers_);
}

void Window::resized() { request_redraw(); }

Window::IdState* Window::state_of(std::uint64_t key) {
  if (!key) return nullptr;
  auto& s = states_[key];
  s.seen = frames_;
  return &s;
}

}  // namespace kit
