#include "kit/app.h"

#include "kit/window.h"

namespace kit {

namespace {

// An entity's list goes once no listener of it is left; looked up again, as the listeners
// may have added to the map while they ran.
template <class Map>
void forget_if_empty(Map& lists, EntityId id) {
  auto it = lists.find(id);
  if (it != lists.end() && it->second.empty()) lists.erase(it);
}

}  // namespace

App::App(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)), ui_thread_(std::this_thread::get_id()), fg_(std::make_shared<Foreground>()) {
  bg_ = std::make_unique<Background>(fg_);
  Platform* p = platform_.get();
  fg_->set_waker([p] { p->wake(); });
  appearance_ = platform_->appearance();
  platform_->bind(*this);
}

App::~App() {
  // Windows first (their views hold entities), then tasks, then what they observed.
  windows_.clear();
  fg_->drop_tasks();
  alive_.reset();
  effects_.clear();
  timers_.clear();
  bg_.reset();
  fg_->set_waker(nullptr);
}

void App::begin_update(detail::CellBase& c) {
  assert(on_ui_thread() && "entities are updated on the UI thread");
  assert(!c.leased && "an entity was updated inside its own update");
  c.leased = true;
  ++depth_;
}

void App::end_update(detail::CellBase& c) {
  c.leased = false;
  if (--depth_ == 0) flush();
}

void App::flush() {
  if (flushing_) return;
  flushing_ = true;
  // Each effect runs as an update of its own, so what it queues comes after it.
  for (std::size_t i = 0; i < effects_.size(); ++i) {
    auto fn = std::move(effects_[i]);
    ++depth_;
    fn();
    --depth_;
  }
  effects_.clear();
  flushing_ = false;
}

void App::notify(EntityId id) {
  if (pending_notify_.insert(id).second) {
    effects_.push_back([this, id] { deliver_notify(id); });
  }
  if (depth_ == 0) flush();
}

void App::deliver_notify(EntityId id) {
  pending_notify_.erase(id);
  redraw_all();
  auto it = observers_.find(id);
  if (it == observers_.end()) return;
  it->second.call();
  forget_if_empty(observers_, id);
}

void App::deliver_event(EntityId id, std::type_index type, const void* ev) {
  auto it = subscribers_.find(id);
  if (it == subscribers_.end()) return;
  it->second.call(type, ev);
  forget_if_empty(subscribers_, id);
}

Subscription App::observe_id(EntityId id, std::function<void()> fn) { return observers_[id].add(std::move(fn)); }

void App::defer(std::function<void()> fn) {
  effects_.push_back(std::move(fn));
  if (depth_ == 0) flush();
}

void App::notify_global(std::type_index t) {
  effects_.push_back([this, t] {
    redraw_all();
    auto it = global_observers_.find(t);
    if (it != global_observers_.end()) it->second.call();
  });
  if (depth_ == 0) flush();
}

Subscription App::after(Duration d, std::function<void()> fn) {
  auto live = std::make_shared<bool>(true);
  std::weak_ptr<bool> w = live;
  add_timer(now() + d, [w, fn = std::move(fn)] {
    if (w.lock()) fn();
  });
  return Subscription([live]() mutable { live.reset(); });
}

void App::add_timer(Instant at, std::function<void()> fn) {
  timers_.emplace(at, std::move(fn));
  platform_->timer_at(timers_.begin()->first);
}

std::optional<Instant> App::next_timer() const {
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first;
}

void App::fire_timers() {
  auto t = now();
  while (!timers_.empty() && timers_.begin()->first <= t) {
    auto fn = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    batch([&] { fn(); });
  }
  if (!timers_.empty()) platform_->timer_at(timers_.begin()->first);
}

void App::run_foreground() {
  batch([&] { fg_->run_queued(); });
}

bool App::dispatch_app_action(const ActionBase& a) {
  auto it = app_handlers_.find(a.type());
  if (it == app_handlers_.end()) return false;
  auto& handlers = it->second;
  // A handler may dispatch another action: each dispatch counts its own takers.
  const std::size_t outer = std::exchange(app_taken_, 0);
  batch([&] { handlers.call(a); });
  return std::exchange(app_taken_, outer) > 0;
}

bool App::has_app_handler(std::type_index t) const {
  auto it = app_handlers_.find(t);
  return it != app_handlers_.end() && !it->second.empty();
}

util::Result<WindowHandle> App::open_window_erased(WindowOptions o,
                                                   std::function<std::function<void()>(Window&)> build) {
  WindowHandle h{next_window_++};
  auto w = std::make_unique<Window>(*this, h);
  auto pw = platform_->open_window(o, *w);
  if (!pw) return util::err(pw.error());
  w->attach(std::move(*pw));
  Window* raw = w.get();
  windows_.emplace(h.id, std::move(w));
  batch([&] { build(*raw); });
  if (o.show) raw->show();
  if (o.focus) raw->activate();
  raw->request_redraw();
  return h;
}

Window* App::window(WindowHandle h) {
  auto it = windows_.find(h.id);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<Window*> App::windows() {
  std::vector<Window*> out;
  for (auto& [id, w] : windows_) out.push_back(w.get());
  return out;
}

Subscription App::on_window_closed(std::function<void()> fn) { return closed_observers_.add(std::move(fn)); }

void App::close_window(WindowHandle h) {
  auto it = windows_.find(h.id);
  if (it == windows_.end()) return;
  // The window goes after the current dispatch: handlers of its own events may still run.
  auto owned = std::move(it->second);
  windows_.erase(it);
  if (auto* pw = owned->platform_window()) pw->close();
  auto shared = std::shared_ptr<Window>(std::move(owned));
  defer([this, shared] {
    (void)shared;
    closed_observers_.call();
  });
}

void App::redraw_all() {
  for (auto& [id, w] : windows_) w->request_redraw();
}

void App::set_appearance(Appearance a) {
  if (a == appearance_) return;
  appearance_ = a;
  batch([&] {
    for (auto* w : windows()) w->appearance_changed();
  });
}

}  // namespace kit
