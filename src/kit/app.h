// The application: entities, their change notices and events, application-wide values,
// deferred work, the executors and timers, the key table and the windows.
//
// An update leases one entity. Change notices, events and deferred work queued during an
// update are delivered after the outermost update has ended, in the order they were made,
// so an observer never runs inside the update that caused it.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/keys.h"
#include "kit/listeners.h"
#include "kit/platform.h"
#include "kit/task.h"

namespace kit {

class App;
class Window;
template <class T>
class Context;
template <class T>
class Entity;
template <class T>
class Weak;

using EntityId = std::uint64_t;

namespace detail {
struct CellBase {
  EntityId id = 0;
  App* app = nullptr;
  std::weak_ptr<void> alive;  // the application's token; expired once it is gone
  bool leased = false;
  virtual ~CellBase() = default;
};
template <class T>
struct Cell : CellBase {
  std::optional<T> value;
};
}  // namespace detail

// co_await app.timer(d): resumes once d has passed on the application's clock.
struct TimerAwaiter {
  App* app;
  Duration d;
  bool await_ready() const noexcept { return d <= Duration::zero(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h);
  void await_resume() const noexcept {}
};

// A window that may have closed since: look it up with App::window.
struct WindowHandle {
  std::uint64_t id = 0;
  bool operator==(const WindowHandle&) const = default;
};

class App {
 public:
  explicit App(std::unique_ptr<Platform> platform);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();

  Platform& platform() { return *platform_; }
  bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }

  // Entities. `build` gets the new entity's context (to subscribe, spawn, ...) and answers
  // its value.
  template <class T, class F>
  Entity<T> make(F&& build);
  template <class T>
  Entity<T> make_value(T value) {
    return make<T>([&](Context<T>&) { return std::move(value); });
  }

  // Change notices and events of an entity, delivered after the outermost update.
  void notify(EntityId id);
  template <class E>
  void emit(EntityId id, E event);
  Subscription observe_id(EntityId id, std::function<void()> fn);
  template <class E>
  Subscription subscribe_id(EntityId id, std::function<void(const E&)> fn);
  template <class T>
  Subscription observe(const Entity<T>& e, std::function<void()> fn);
  template <class E, class T>
  Subscription subscribe(const Entity<T>& e, std::function<void(const E&)> fn);

  // Runs after the current update or dispatch (at once when there is none).
  void defer(std::function<void()> fn);
  // Runs fn as one update: what it queues is delivered when it returns.
  template <class F>
  decltype(auto) batch(F&& fn);
  bool updating() const { return depth_ > 0; }

  // Application-wide values, such as the colour look. Setting one redraws every window.
  template <class G>
  void set_global(G value);
  template <class G>
  const G* global() const;
  template <class G>
  Subscription observe_global(std::function<void()> fn);

  // Executors and time.
  const std::shared_ptr<Foreground>& foreground() { return fg_; }
  Background& background() { return *bg_; }
  template <class T>
  Task<T> spawn(Async<T> a) {
    return spawn_on(fg_, std::move(a));
  }
  TimerAwaiter timer(Duration d) { return TimerAwaiter{this, d}; }
  // A one-shot callback on the UI thread; dropping the subscription cancels it.
  Subscription after(Duration d, std::function<void()> fn);
  Instant now() { return platform_->now(); }
  // Called by the platform: runs the queued foreground work, then due timers.
  void run_foreground();
  void fire_timers();
  std::optional<Instant> next_timer() const;

  // Actions and keys.
  Keymap& keymap() { return keymap_; }
  util::Status<> bind_keys(std::vector<KeyBinding> bindings) { return keymap_.add(std::move(bindings)); }
  // Application-level action handlers: they run after the element listeners of a dispatch
  // (bubble phase) and whenever an action is dispatched without a window.
  template <class A>
  Subscription on_action(std::function<void(const A&, App&)> fn);
  // Inside an application-level handler: leave the action untaken, so that a key bound to
  // it goes on to typing and scrolling as if no handler were there.
  void decline() { declined_ = true; }
  // Answers whether a handler took it (ran and did not decline).
  bool dispatch_app_action(const ActionBase& a);
  bool has_app_handler(std::type_index t) const;

  // Windows.
  template <class V>
  util::Result<WindowHandle> open_window(WindowOptions o, std::function<Entity<V>(Window&, App&)> build);
  Window* window(WindowHandle h);
  std::vector<Window*> windows();
  Subscription on_window_closed(std::function<void()> fn);
  void close_window(WindowHandle h);
  void redraw_all();

  Clipboard& clipboard() { return platform_->clipboard(); }
  void quit() { platform_->quit(); }
  void activate() { platform_->activate(); }
  // The system's light or dark appearance; a platform service that watches the desktop's
  // setting reports changes here.
  Appearance appearance() const { return appearance_; }
  void set_appearance(Appearance a);

  // Internal: entity leases.
  void begin_update(detail::CellBase& c);
  void end_update(detail::CellBase& c);
  void flush();
  std::weak_ptr<void> alive_token() const { return alive_; }
  void add_timer(Instant at, std::function<void()> fn);
  util::Result<WindowHandle> open_window_erased(WindowOptions o,
                                                std::function<std::function<void()>(Window&)> build);

 private:
  // An event subscriber hears the events of its type among those of its entity.
  using EventListeners = Listeners<std::type_index, const void*>;

  void deliver_notify(EntityId id);
  void deliver_event(EntityId id, std::type_index type, const void* ev);
  void notify_global(std::type_index t);

  std::unique_ptr<Platform> platform_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::thread::id ui_thread_;
  EntityId next_id_ = 1;
  int depth_ = 0;
  bool flushing_ = false;
  std::vector<std::function<void()>> effects_;
  std::set<EntityId> pending_notify_;
  std::unordered_map<EntityId, Listeners<>> observers_;
  std::unordered_map<EntityId, EventListeners> subscribers_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> globals_;
  std::unordered_map<std::type_index, Listeners<>> global_observers_;
  std::multimap<Instant, std::function<void()>> timers_;
  std::shared_ptr<Foreground> fg_;
  std::unique_ptr<Background> bg_;
  Keymap keymap_;
  std::unordered_map<std::type_index, Listeners<const ActionBase&>> app_handlers_;
  bool declined_ = false;
  std::size_t app_taken_ = 0;
  std::map<std::uint64_t, std::unique_ptr<Window>> windows_;
  std::uint64_t next_window_ = 1;
  Listeners<> closed_observers_;
  Appearance appearance_ = Appearance::Light;

  friend class Window;
};

// A strong handle: the entity lives while a handle does.
template <class T>
class Entity {
 public:
  Entity() = default;
  explicit Entity(std::shared_ptr<detail::Cell<T>> c) : cell_(std::move(c)) {}

  EntityId id() const { return cell_->id; }
  explicit operator bool() const { return cell_ != nullptr; }
  bool operator==(const Entity& o) const { return cell_ == o.cell_; }

  // Reading outside an update; the value must not be leased for change at that moment.
  const T& read() const {
    assert(cell_->value);
    return *cell_->value;
  }
  // fn(T&, Context<T>&). Re-entering the update of the same entity is a fault (checked in
  // debug builds); updating another entity inside is fine.
  template <class F>
  decltype(auto) update(F&& fn) const;
  Weak<T> downgrade() const;
  App& app() const { return *cell_->app; }

 private:
  std::shared_ptr<detail::Cell<T>> cell_;
  friend class Weak<T>;
  friend class Context<T>;
};

// A weak handle: upgrading fails once the entity or the application is gone.
template <class T>
class Weak {
 public:
  Weak() = default;
  explicit Weak(std::weak_ptr<detail::Cell<T>> c) : cell_(std::move(c)) {}
  std::optional<Entity<T>> upgrade() const {
    auto c = cell_.lock();
    if (!c || c->alive.expired() || !c->value) return std::nullopt;
    return Entity<T>(std::move(c));
  }
  // Updates when the entity is there; answers whether it was.
  template <class F>
  bool update(F&& fn) const {
    auto e = upgrade();
    if (!e) return false;
    e->update(std::forward<F>(fn));
    return true;
  }
  bool operator==(const Weak& o) const { return !cell_.owner_before(o.cell_) && !o.cell_.owner_before(cell_); }

 private:
  std::weak_ptr<detail::Cell<T>> cell_;
};

// What an update of one entity can do besides changing it.
template <class T>
class Context {
 public:
  Context(App& app, std::shared_ptr<detail::Cell<T>> cell) : app_(app), cell_(std::move(cell)) {}
  App& app() { return app_; }
  operator App&() { return app_; }  // NOLINT: pass the context where the application is asked
  EntityId id() const { return cell_->id; }
  Entity<T> entity() const { return Entity<T>(cell_); }
  Weak<T> weak() const { return Weak<T>(std::weak_ptr<detail::Cell<T>>(cell_)); }

  // Redraw and tell the observers, after the outermost update.
  void notify() { app_.notify(cell_->id); }
  template <class E>
  void emit(E event) {
    app_.emit(cell_->id, std::move(event));
  }
  void defer(std::function<void()> fn) { app_.defer(std::move(fn)); }
  // Runs fn on this entity after the current update (when it still exists).
  void defer_update(std::function<void(T&, Context<T>&)> fn) {
    app_.defer([w = weak(), fn = std::move(fn)] { w.update(fn); });
  }
  template <class R>
  Task<R> spawn(Async<R> a) {
    return app_.spawn(std::move(a));
  }
  // Observe another entity; fn runs as an update of this one (skipped once it is gone).
  template <class U>
  Subscription observe(const Entity<U>& other, std::function<void(T&, Context<T>&)> fn) {
    return app_.observe(other, [w = weak(), fn = std::move(fn)] { w.update(fn); });
  }
  template <class E, class U>
  Subscription subscribe(const Entity<U>& other, std::function<void(T&, Context<T>&, const E&)> fn) {
    return app_.subscribe<E>(other, std::function<void(const E&)>([w = weak(), fn = std::move(fn)](const E& e) {
      w.update([&](T& t, Context<T>& cx) { fn(t, cx, e); });
    }));
  }

 private:
  App& app_;
  std::shared_ptr<detail::Cell<T>> cell_;
};

// ---- template definitions ----

template <class P>
void TimerAwaiter::await_suspend(std::coroutine_handle<P> h) {
  auto w = h.promise().core->suspend();
  app->add_timer(app->now() + d, [w, h] { w.wake(h); });
}

template <class T, class F>
Entity<T> App::make(F&& build) {
  auto cell = std::make_shared<detail::Cell<T>>();
  cell->id = next_id_++;
  cell->app = this;
  cell->alive = alive_;
  {
    begin_update(*cell);
    Context<T> cx(*this, cell);
    cell->value.emplace(build(cx));
    end_update(*cell);
  }
  return Entity<T>(std::move(cell));
}

template <class T>
template <class F>
decltype(auto) Entity<T>::update(F&& fn) const {
  App& app = *cell_->app;
  struct Lease {
    App& app;
    detail::CellBase& cell;
    ~Lease() { app.end_update(cell); }
  };
  app.begin_update(*cell_);
  Lease lease{app, *cell_};
  Context<T> cx(app, cell_);
  return fn(*cell_->value, cx);
}

template <class T>
Weak<T> Entity<T>::downgrade() const {
  return Weak<T>(std::weak_ptr<detail::Cell<T>>(cell_));
}

template <class E>
void App::emit(EntityId id, E event) {
  auto ev = std::make_shared<E>(std::move(event));
  effects_.push_back([this, id, ev] { deliver_event(id, typeid(E), ev.get()); });
  if (depth_ == 0) flush();
}

template <class E>
Subscription App::subscribe_id(EntityId id, std::function<void(const E&)> fn) {
  return subscribers_[id].add([fn = std::move(fn)](std::type_index type, const void* p) {
    if (type == typeid(E)) fn(*static_cast<const E*>(p));
  });
}

template <class T>
Subscription App::observe(const Entity<T>& e, std::function<void()> fn) {
  return observe_id(e.id(), std::move(fn));
}

template <class E, class T>
Subscription App::subscribe(const Entity<T>& e, std::function<void(const E&)> fn) {
  return subscribe_id<E>(e.id(), std::move(fn));
}

template <class F>
decltype(auto) App::batch(F&& fn) {
  struct Depth {
    App& app;
    Depth(App& a) : app(a) { ++app.depth_; }
    ~Depth() {
      if (--app.depth_ == 0) app.flush();
    }
  } d(*this);
  return fn();
}

template <class G>
void App::set_global(G value) {
  globals_[typeid(G)] = std::make_shared<G>(std::move(value));
  notify_global(typeid(G));
}

template <class G>
const G* App::global() const {
  auto it = globals_.find(typeid(G));
  if (it == globals_.end()) return nullptr;
  return static_cast<const G*>(it->second.get());
}

template <class G>
Subscription App::observe_global(std::function<void()> fn) {
  return global_observers_[typeid(G)].add(std::move(fn));
}

template <class A>
Subscription App::on_action(std::function<void(const A&, App&)> fn) {
  return app_handlers_[typeid(A)].add(
      [this, fn = std::move(fn)](const ActionBase& a) {
        declined_ = false;
        fn(static_cast<const A&>(a), *this);
        if (!std::exchange(declined_, false)) ++app_taken_;
      });
}

}  // namespace kit
