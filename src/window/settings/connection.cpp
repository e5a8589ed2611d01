// The open yard's web view and run base: which addresses are in effect, the two checks
// that something answers there with their retries, saving and resetting them, and the
// connection section.
#include <utility>
#include <variant>

#include "util/utf8.h"
#include "window/settings/row.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using Cx = Cabwright::Cx;

bool blank(std::string_view s) { return util::utf8::trim(s).empty(); }

// The kind of check: the web view's or the run base's state, and its retry.
struct Kind {
  rail::ViewUp SettingsPanel::*state;
  void (Cabwright::*probe)(Cx&);
  void (Cabwright::*retry)(rail::Probe, Cx&);
};
constexpr Kind VIEW{&SettingsPanel::view_up, &Cabwright::view_probe, &Cabwright::view_retry};
constexpr Kind RUN{&SettingsPanel::run_up, &Cabwright::run_probe, &Cabwright::run_retry};

// An answer counts only for the check still under way with the same probe; a retry is
// due when nothing answered.
void answered(Cabwright& w, const Kind& kind, rail::Probe probe, bool up, Cx& cx) {
  rail::ViewUp& state = w.settings_panel.*kind.state;
  if (!state.under_way_with(probe)) return;
  state.value = rail::ViewUp::Finished{probe, up};
  if (!up) (w.*kind.retry)(std::move(probe), cx);
  cx.notify();
}

// What runs off the UI thread: its own copies of the texts. It is made before the
// coroutine and moved whole into the awaiter, so nothing refers into the coroutine's frame.
struct Check {
  std::string own, view;
  api::PlainTiming timing;
  bool run = false;
  bool operator()() const { return run ? rail::run_answers(own, view, timing) : rail::view_answers(view, timing); }
};

kit::Async<> checking(kit::App& app, kit::Weak<Cabwright> weak, Kind kind, rail::Probe probe, Check check) {
  const bool up = co_await app.background().run(std::move(check));
  weak.update([&](Cabwright& w, Cx& cx) { answered(w, kind, std::move(probe), up, cx); });
}

// Each tick, a "no" of the same probe is checked again only while the screen shows rows
// that need the address; otherwise the chain only waits again. Any other state ends it.
kit::Async<> retrying(kit::App& app, kit::Weak<Cabwright> weak, Kind kind, rail::Probe probe, kit::Duration wait) {
  co_await app.timer(wait);
  weak.update([&](Cabwright& w, Cx& cx) {
    rail::ViewUp& state = w.settings_panel.*kind.state;
    if (!state.failed_with(probe)) return;
    if (w.view_wanted) {
      state = {};
      (w.*kind.probe)(cx);
    } else {
      (w.*kind.retry)(std::move(probe), cx);
    }
  });
}

void start(Cabwright& w, const Kind& kind, rail::Probe probe, std::string own, std::string view, bool run, Cx& cx) {
  (w.settings_panel.*kind.state).value = rail::ViewUp::UnderWay{probe};
  cx.spawn(checking(cx.app(), cx.weak(), kind, std::move(probe),
                    Check{std::move(own), std::move(view), w.means.times.probe, run}))
      .detach();
}

void retry(Cabwright& w, const Kind& kind, rail::Probe probe, Cx& cx) {
  cx.spawn(retrying(cx.app(), cx.weak(), kind, std::move(probe), w.means.times.probe_retry)).detach();
}

std::optional<settings::Yard> entry_of(const Cabwright& w, const settings::Settings& s) {
  if (w.env.yard) return std::nullopt;
  return s.yard(w.yard_name);
}

// No yard to check for: neither a listed entry nor the environment's yard.
bool no_yard_for(const state::YardIdentity& id) { return std::holds_alternative<state::YardIdentity::None>(id.value); }

std::optional<std::string> view_of(const Cabwright& w, const std::optional<settings::Yard>& entry) {
  if (!entry) return std::nullopt;
  return w.entry_view(*entry);
}

std::string run_usual_of(const std::optional<std::string>& view) {
  if (!view) return {};
  auto address = api::Address::parse_as(*view, api::AddressRole::WebView);
  return address ? address->run_base().text() : std::string();
}

void aim(const kit::Entity<input::Line>& line, const std::string& text, const std::string& placeholder) {
  line.update([&](input::Line& l, kit::Context<input::Line>& lx) {
    l.set_text(text, lx);
    l.set_placeholder(placeholder, lx);
  });
}

using Keep = util::Result<settings::Settings> (settings::Settings::*)(std::string_view, std::string_view) const;

// Saves the line's whole text for the open yard; a refusal stays under the field with the
// typed text, and the settings are not touched.
void keep(Cabwright& w, const kit::Entity<input::Line>& line, std::optional<std::string>& message, Keep with,
          Cx& cx) {
  const std::string text = line.read().value();
  cx.notify();
  auto next = (w.settings.*with)(w.yard_name, text);
  if (!next) {
    message = next.error();
    return;
  }
  message.reset();
  w.set(std::move(*next), cx);
}

void reset(Cabwright& w, const kit::Entity<input::Line>& line, std::optional<std::string>& message, Keep with,
           Cx& cx) {
  message.reset();
  line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  if (auto next = (w.settings.*with)(w.yard_name, "")) w.set(std::move(*next), cx);
}

kit::Node env_part(const std::string& head, const std::string& what, const theme::Palette& p) {
  kit::Node part = prefs::setting_row(head, "", p);
  part.child(prefs::small("CABWRIGHT_YARD is set, and this window is of the one yard it names: its " + what +
                              " is not kept",
                          p.muted));
  return part;
}

kit::Node address_part(Cabwright& w, const theme::Palette& p, Cx& cx, const std::string& head, const std::string& hint,
                       const kit::Entity<input::Line>& line, const std::string& word, const std::string& in_effect,
                       bool own, void (Cabwright::*save)(Cx&), void (Cabwright::*usual)(Cx&),
                       const std::optional<std::string>& message) {
  const auto weak = cx.weak();
  kit::Node part = prefs::setting_row(head, hint, p);
  part.child(prefs::field("address", line, word + " field", cx.app().window(w.window_handle), p));
  part.child(prefs::small(in_effect, p.muted).with_id(word + " in effect"));
  kit::Node row = prefs::controls();
  row.child(ui::small_button("save (enter)", p).with_id(word + " save")
                .on_click(prefs::on_window(weak, [save](Cabwright& w, Cx& cx) { (w.*save)(cx); })));
  if (own) {
    row.child(prefs::link("reset", word + " reset", p)
                  .on_click(prefs::on_window(weak, [usual](Cabwright& w, Cx& cx) { (w.*usual)(cx); })));
  }
  part.child(std::move(row));
  if (message) part.child(prefs::plain_line(*message).with_id(word + " message"));
  return part;
}

}  // namespace

std::optional<settings::Yard> Cabwright::open_entry() const { return entry_of(*this, settings); }

std::optional<std::string> Cabwright::entry_view(const settings::Yard& entry) const {
  if (!blank(entry.web_view)) return entry.web_view;
  return entry.usual_view(env.socket);
}

std::optional<std::string> Cabwright::view_address() const { return view_of(*this, open_entry()); }

void Cabwright::view_probe(Cx& cx) {
  const auto entry = open_entry();
  const auto view = view_of(*this, entry);
  state::YardIdentity id = yard_identity(yard_name);
  if (!entry || !view || no_yard_for(id)) {
    settings_panel.view_up = {};
    return;
  }
  rail::Probe probe{*view, std::move(id)};
  if (settings_panel.view_up.holds(probe)) return;
  start(*this, VIEW, std::move(probe), {}, *view, false, cx);
}

void Cabwright::run_probe(Cx& cx) {
  const auto entry = open_entry();
  const auto view = view_of(*this, entry);
  state::YardIdentity id = yard_identity(yard_name);
  if (!entry || (!view && blank(entry->run_base)) || no_yard_for(id)) {
    settings_panel.run_up = {};
    return;
  }
  rail::Probe probe{run_asked(), std::move(id)};
  if (settings_panel.run_up.holds(probe)) return;
  start(*this, RUN, std::move(probe), entry->run_base, view.value_or(""), true, cx);
}

void Cabwright::view_retry(rail::Probe probe, Cx& cx) { retry(*this, VIEW, std::move(probe), cx); }
void Cabwright::run_retry(rail::Probe probe, Cx& cx) { retry(*this, RUN, std::move(probe), cx); }

std::optional<bool> Cabwright::view_up_now() const {
  const auto view = view_of(*this, open_entry());
  state::YardIdentity id = yard_identity(yard_name);
  if (!view || no_yard_for(id)) return std::nullopt;
  return settings_panel.view_up.answer_for(rail::Probe{*view, std::move(id)});
}

std::optional<bool> Cabwright::run_up_now() const {
  state::YardIdentity id = yard_identity(yard_name);
  if (no_yard_for(id)) return std::nullopt;
  return settings_panel.run_up.answer_for(rail::Probe{run_asked(), std::move(id)});
}

std::optional<api::Address> Cabwright::run_address() const {
  const auto entry = open_entry();
  if (!entry) return std::nullopt;
  return rail::run_address_of(entry->run_base, entry_view(*entry).value_or(""));
}

std::string Cabwright::run_asked() const {
  const auto entry = open_entry();
  return (entry ? entry->run_base : std::string()) + "\n" + view_of(*this, entry).value_or("");
}

std::string Cabwright::run_usual() const { return run_usual_of(view_of(*this, open_entry())); }

void Cabwright::submit_view(Cx& cx) { keep(*this, view_line, settings_panel.view_message, &settings::Settings::with_yard_view, cx); }
void Cabwright::submit_run(Cx& cx) { keep(*this, run_line, settings_panel.run_message, &settings::Settings::with_yard_run, cx); }
void Cabwright::usual_view(Cx& cx) { reset(*this, view_line, settings_panel.view_message, &settings::Settings::with_yard_view, cx); }

void Cabwright::usual_run(Cx& cx) {
  reset(*this, run_line, settings_panel.run_message, &settings::Settings::with_yard_run, cx);
  cx.notify();
}

void Cabwright::retarget_addresses(Cx&) {
  const auto entry = open_entry();
  aim(view_line, entry ? entry->web_view : std::string(), view_of(*this, entry).value_or(""));
  aim(run_line, entry ? entry->run_base : std::string(), run_usual());
  settings_panel.view_message.reset();
  settings_panel.run_message.reset();
}

kit::Node Cabwright::view_setting(const theme::Palette& p, Cx& cx) {
  const auto entry = open_entry();
  if (!entry) return env_part("web view", "web view", p);
  const auto usual = entry->usual_view(env.socket);
  const bool own = !blank(entry->web_view);
  const std::string in_effect = own ? "in effect: " + entry->web_view
                                    : "in effect: " + usual.value_or("no web view") + " · default";
  return address_part(*this, p, cx, "web view of " + entry->name,
                      usual ? "Where a note's pages open. Default: the usual address."
                            : "Where a note's pages open. Empty means no web view.",
                      view_line, "view", in_effect, own, &Cabwright::submit_view, &Cabwright::usual_view,
                      settings_panel.view_message);
}

kit::Node Cabwright::run_setting(const theme::Palette& p, Cx& cx) {
  const auto entry = open_entry();
  if (!entry) return env_part("run base", "run base", p);
  const bool own = !blank(entry->run_base);
  const std::string usual = run_usual();
  const std::string in_effect =
      own ? "in effect: " + std::string(util::utf8::trim(entry->run_base))
          : "in effect: " + (usual.empty() ? std::string("no run base") : usual) + " · default";
  return address_part(*this, p, cx, "run base of " + entry->name,
                      "Where a note's live pages run. Default: the web view's host.", run_line, "run", in_effect, own,
                      &Cabwright::submit_run, &Cabwright::usual_run, settings_panel.run_message);
}

}  // namespace window
