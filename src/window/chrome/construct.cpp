// The window's state object: its construction, its drop step, and the settings operation.
#include <algorithm>
#include <memory>
#include <utility>

#include "dock/dock.h"
#include "kit/image.h"
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/list/kept.h"
#include "window/state/counts.h"

namespace window {

namespace {

// An empty line that shows `placeholder` until something is typed.
kit::Entity<input::Line> line_with(kit::App& app, std::string placeholder) {
  auto line = input::Line::make(app);
  line.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_placeholder(std::move(placeholder), lx); });
  return line;
}

// The settings entry the address lines show: the shown yard's, else the one to open, else
// the first; the settings always list a yard.
const settings::Yard& entry_shown(const settings::Settings& s, const std::string& shown) {
  for (const std::string& name : {shown, s.open}) {
    for (const auto& y : s.yards) {
      if (!name.empty() && y.name == name) return y;
    }
  }
  return s.yards.front();
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// "{scheme}://{host:port}{path}" of the run base derived from a web-view address.
std::string run_placeholder(const std::string& view) {
  auto address = api::Address::parse_as(view, api::AddressRole::WebView);
  if (!address) return {};
  std::string text = address->run_base().text();
  // The run base's own path, "/" when it has none.
  if (text.find('/', text.find("://") + 3) == std::string::npos) text += '/';
  return text;
}

}  // namespace

Cabwright::~Cabwright() {
  for (auto& [name, y] : open_yards) {
    if (auto f = std::exchange(y.follow, std::nullopt)) f->stop();
  }
}

kit::Entity<Cabwright> Cabwright::watching(yard::Env env, std::string login,
                                           std::optional<std::filesystem::path> settings_file, kit::Window& window,
                                           kit::App& app, firstrun::Means means) {
  return app.make<Cabwright>([&](Cx& cx) {
    window.set_title("cabwright");
    Cabwright w;
    w.login = std::move(login);
    w.env = std::move(env);
    w.settings_file = std::move(settings_file);
    w.means = std::move(means);
    w.follow_base = w.means.times.follow.base;
    w.follow_ceiling = w.means.times.follow.ceiling;
    w.window_handle = window.handle();
    w.active = window.active();
    w.make_lines(cx);
    w.observe_window(window, cx);
    w.notifier = w.means.notifier();
    w.heeding = cx.spawn(heed(w.notifier->activated(), cx.weak()));
    auto [chosen, choices] = kit::channel<tray::Chosen>();
    // The tray item is made once the first frame is on the screen, which it is no part of:
    // asking the desktop for a tray host goes through the session bus, and reaching the
    // bus (or failing to where none runs) would hold the frame back.
    if (w.means.tray) {
      window.on_frame_shown([weak = cx.weak(), chosen = std::move(chosen)](kit::Window&, kit::App&) mutable {
        weak.update([&](Cabwright& w, Cx& cx) {
          w.menu_bar = w.means.tray(std::move(chosen));
          w.badge_and_tray(cx.app());
        });
      });
    }
    w.heeding_tray = cx.spawn(heed_tray(std::move(choices), cx.weak()));
    // The rest once the state stands in its entity, so that no live thread or task moves.
    cx.defer_update([](Cabwright& w, Cx& cx) { w.construct(cx); });
    return w;
  });
}

const kit::Image* Cabwright::program_icon() {
  // The largest place it is drawn (the about card's 72 points), from the sizes the build
  // drew: the source image is four megabytes decoded.
  if (!icon) icon = dock::icon_at(72);
  return icon.get();
}

void Cabwright::make_lines(Cx& cx) {
  kit::App& app = cx.app();
  auto on = [&cx](const kit::Entity<input::Line>& line, void (Cabwright::*op)(Cx&)) {
    cx.subscribe<input::Submitted>(line, [op](Cabwright& w, Cx& cx, const input::Submitted&) { (w.*op)(cx); })
        .detach();
  };
  words = input::Line::make(app);
  on(words, &Cabwright::send);
  cx.subscribe<input::Pasted>(words, [](Cabwright& w, Cx& cx, const input::Pasted& p) { w.paste(p.image, cx); })
      .detach();
  cx.subscribe<input::Emptied>(words, [](Cabwright& w, Cx& cx, const input::Emptied&) { w.remove_last(cx); }).detach();
  decisions.secret_line = input::Line::masked(app);
  on(decisions.secret_line, &Cabwright::give);
  decisions.typeback_line = input::Line::make(app);
  cx.observe(words, [](Cabwright&, Cx& cx) { cx.notify(); }).detach();
  cx.observe(decisions.secret_line, [](Cabwright& w, Cx& cx) {
      // Typed values take over from a candidate taken, on a decided ask's card too.
      if (!w.decisions.secret_line.read().value().empty() && w.shown_yard().model) {
        if (auto ask = w.shown_ask()) w.shown_yard().model->clear_account(ask->first, ask->second);
      }
      cx.notify();
    }).detach();
  decisions.decided_filter = line_with(app, "Filter decided ( / )");
  // The line's own change redraws the window, and the history's kept rows follow the typed
  // text: a keystroke is no change of the yard's state, so it leaves every other kept value
  // (the counts, the history's index) standing.
  cx.observe(decisions.decided_filter, [](Cabwright& w, Cx&) {
      if (w.shown_yard().model) w.shown_yard().model->set_decided_filter(w.decisions.decided_filter.read().value());
    }).detach();
  decisions.phone_name = line_with(app, "iphone");
  on(decisions.phone_name, &Cabwright::open_phone_pairing);
  cx.observe(decisions.phone_name, [](Cabwright&, Cx& cx) { cx.notify(); }).detach();
  add_name = line_with(app, "studio");
  add_socket = line_with(app, "/home/ada/.shuntr/yard.sock");
  add_address = line_with(app, "https://yard.example.net");
  add_edge_yard = line_with(app, "airy");
  add_code = line_with(app, "R3WN-8TBH");
  add_email = line_with(app, "ada@example.net");
  add_password = input::Line::masked(app);
  for (const auto* line : {&add_name, &add_socket, &add_address, &add_edge_yard, &add_code, &add_email, &add_password}) {
    on(*line, &Cabwright::submit_yard);
  }
  view_line = input::Line::make(app);
  on(view_line, &Cabwright::submit_view);
  run_line = input::Line::make(app);
  on(run_line, &Cabwright::submit_run);
  voice_key_line = input::Line::masked(app);
  on(voice_key_line, &Cabwright::submit_voice_key);
  agents_note = line_with(app, "I teach history and do not read code");
  on(agents_note, &Cabwright::save_agents);
  selection = app.make_value(sel::Selection{});
  cx.observe(selection, [](Cabwright&, Cx& cx) { cx.notify(); }).detach();
}

void Cabwright::observe_window(kit::Window& window, Cx& cx) {
  auto weak = cx.weak();
  window.observe_appearance([weak](kit::Window&, kit::App&) { weak.update([](Cabwright&, Cx& cx) { cx.notify(); }); })
      .detach();
  register_actions(window, cx);
  window.observe_activation([weak](kit::Window& win, kit::App& app) {
      weak.update([&](Cabwright& w, Cx&) {
        w.active = win.active();
        // Whether owner confirmation is offered can change while the window is away.
        if (w.active && w.means.learn_unlock) app.background().execute(w.means.learn_unlock);
      });
    }).detach();
  // Hiding is only safe while a menu-bar item can bring the window back.
  window.on_should_close([weak](kit::Window& win, kit::App&) {
    bool hide = false;
    weak.update([&](Cabwright& w, Cx& cx) {
      w.end_voice(cx);
      // Asked now, not as last refreshed: a tray host that has quit since can no longer
      // bring the window back.
      w.tray(cx.app());
      hide = w.settings.menu_bar && w.tray_shown;
    });
    if (!hide) return true;
    win.hide();
    return false;
  });
  // The badge and the tray item follow a change once the frame it asked for is out: their
  // work (counting every yard's waiting rows, drawing the tray's mark) is nothing the
  // screen needs to wait for. One catch-up is on its way at a time.
  auto catching_up = std::make_shared<bool>(false);
  kit::App& app = cx.app();
  app.observe_id(cx.id(), [weak, catching_up, &app] {
       weak.update([](Cabwright& w, Cx& cx) { w.seek_wanted(cx); });
       if (std::exchange(*catching_up, true)) return;
       app.foreground()->post([weak, catching_up, &app] {
         *catching_up = false;
         weak.update([&](Cabwright& w, Cx&) { w.badge_and_tray(app); });
       });
     }).detach();
}

void Cabwright::badge_and_tray(const kit::App& app) {
  std::uint64_t count = 0;
  for (const auto& [name, y] : open_yards) {
    if (y.model) count += state::Counts::of(*y.model).badge();
  }
  if (count != badge_count) {
    badge_count = count;
    if (means.badge) means.badge(count);
  }
  tray(app);
}

void Cabwright::construct(Cx& cx) {
  // Every change of the state is told by a notify, which the kept rows follow. Counted
  // outside any update of the state, so that a change sets off no update of its own; the
  // kept rows live as long as the state.
  list::kept(kept);
  cx.app().observe(cx.entity(), [alive = std::weak_ptr<list::Kept>(kept), count = &model_changes] {
    if (!alive.expired()) ++*count;
  }).detach();
  if (settings_file) settings = settings::Settings::read(*settings_file);
  open_settings(cx);
  cx.app().set_global(settings.look);
  if (means.learn_unlock) cx.app().background().execute(means.learn_unlock);
  if (settings.notifications.on) request_permission(cx);
  reopen_anew(std::nullopt, cx);
}

void Cabwright::open_settings(Cx& cx) {
  const settings::Yard& entry = entry_shown(settings, yard_name);
  std::string view = entry.web_view;
  if (blank(view)) view = entry.usual_view(env.socket).value_or("");
  const std::string run = blank(view) ? std::string() : run_placeholder(view);
  view_line.update([&](input::Line& l, kit::Context<input::Line>& lx) {
    l.set_text(entry.web_view, lx);
    l.set_placeholder(view, lx);
  });
  run_line.update([&](input::Line& l, kit::Context<input::Line>& lx) {
    l.set_text(entry.run_base, lx);
    l.set_placeholder(run, lx);
  });
  (void)cx;
}

}  // namespace window
