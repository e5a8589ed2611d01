// Changing the yard list: the yard form opened and shut, a yard of this machine added, a
// yard renamed with everything kept under its name, and a yard removed and forgotten.
#include <fstream>
#include <iterator>
#include <utility>

#include "kit/reveal.h"
#include "kit/window.h"
#include "util/utf8.h"
#include "window/cabwright.h"
#include "window/yards/background.h"
#include "window/yards/by_name.h"
#include "window/list/kept.h"
#include "window/settings/sections.h"

namespace window {

namespace {

void empty(const kit::Entity<input::Line>& line) {
  line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
}

void fill(const kit::Entity<input::Line>& line, std::string text) {
  line.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(text), lx); });
}

std::string trimmed(const kit::Entity<input::Line>& line) { return std::string(util::utf8::trim(line.read().value())); }

using yards::move_key;
using yards::take_from;

std::string names_of(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return out;
}

// The one sentence of a write that failed with removals due: those taken back stay listed,
// the others' files wait.
std::string not_removed(const std::string& why, const std::vector<std::string>& relisted,
                        const std::vector<std::string>& waiting) {
  std::string said = "The settings could not be written (" + why + ")";
  if (!relisted.empty()) {
    const bool one = relisted.size() == 1;
    said += ", so " + names_of(relisted) + (one ? " stays" : " stay") + " in the list with " + (one ? "its" : "their") +
            " files.";
  }
  if (!waiting.empty()) {
    said += std::string(relisted.empty() ? ": the" : " The") + " files of " + names_of(waiting) +
            " go once the settings are written.";
  }
  return said;
}

}  // namespace

void Cabwright::focus_later(kit::FocusHandle target, Cx& cx) {
  kit::WindowHandle handle = window_handle;
  kit::App& app = cx.app();
  cx.defer([&app, handle, target] {
    if (auto* win = app.window(handle)) win->focus(target);
  });
}

void Cabwright::add_yard(state::Adding way, kit::Window& window, Cx& cx) {
  if (pairing || signing_in || env.yard) return;
  menu_for.reset();
  const bool near = way.is<state::Adding::Near>();
  adding = std::move(way);
  yard_message.reset();
  for (const auto* line : {&add_name, &add_socket, &add_address, &add_edge_yard, &add_code, &add_email, &add_password}) {
    empty(*line);
  }
  if (near) fill(add_socket, util::utf8::lossy(env.socket.native()));
  window.focus(add_name.read().focus);
  // The form opens below the yard cards, often below the fold: it is brought into view.
  list::kept(kept).yards.reveal_item(prefs::yards_form_item(*this));
  cx.notify();
}

void Cabwright::add_yard_from_switcher(kit::Window& window, Cx& cx) {
  switcher_at.reset();
  if (!settings_open) toggle_settings(window, cx);
  menu_for.reset();
  settings::Settings next = settings;
  next.section = settings::Section::Yards;
  set(std::move(next), cx);
  cx.notify();
}

void Cabwright::rename_start(const std::string& name, kit::Window& window, Cx& cx) {
  if (pairing || signing_in || env.yard) return;
  menu_for.reset();
  adding = state::Adding{state::Adding::Rename{name}};
  yard_message.reset();
  fill(add_name, name);
  window.focus(add_name.read().focus);
  cx.notify();
}

void Cabwright::shut_adding(Cx& cx) {
  adding.reset();
  // The panel's own focus arrives with the panel; until then the words line takes it.
  focus_later(words.read().focus, cx);
  cx.notify();
}

void Cabwright::submit_yard(Cx& cx) {
  if (!adding) return;
  const state::Adding way = *adding;
  if (way.is<state::Adding::Far>()) return pair(cx);
  if (way.is<state::Adding::Hosted>() || way.is<state::Adding::SignIn>()) return sign_in(cx);
  if (const auto* p = way.get<state::Adding::Pair>()) {
    auto entry = env.yard ? std::nullopt : settings.yard(p->name);
    const bool ask_edge = entry && entry->member() && util::utf8::trim(add_code.read().value()).empty();
    return ask_edge ? open_pairing(p->name, cx) : pair(cx);
  }
  if (pairing || signing_in) return;
  if (way.is<state::Adding::Near>()) {
    const std::string name = trimmed(add_name);
    cx.notify();
    auto next = settings.with_yard(std::nullopt, settings::Yard::near(name, add_socket.read().value()), std::nullopt);
    if (!next) {
      yard_message = next.error();
      return;
    }
    yard_message.reset();
    shut_adding(cx);
    set(next->opening(name), cx);
    reopen_anew(std::nullopt, cx);
    return;
  }
  const std::string old = way.get<state::Adding::Rename>()->name;
  if (env.yard) return;
  const std::string name = trimmed(add_name);
  cx.notify();
  auto entry = settings.yard(old);
  if (!entry) {
    yard_message = "The yard " + old + " is no longer one of the list.";
    return;
  }
  entry->name = name;
  auto next = settings.with_yard(old, *entry, settings_file);
  if (!next) {
    yard_message = next.error();
    return;
  }
  yard_message.reset();
  shut_adding(cx);
  // The yard's entry follows the name, kept place and typed words with it.
  const bool was_shown = old == yard_name;
  if (auto h = open_yards.find(old); h != open_yards.end()) {
    if (h->second.entry) h->second.entry->name = name;
    move_key(open_yards, old, name);
  }
  if (was_shown) {
    yard_name = name;
    if (!shown_yard().entry) shown_yard().entry = next->yard(name);
  }
  move_key(drafts.by_yard, old, name);
  if (drafts.yard == old) drafts.yard = name;
  move_key(status_words, old, name);
  burst.rename(old, name);
  for (auto& [from, to] : renamed)
    if (to == old) to = name;
  renamed[old] = name;
  renamed.erase(name);
  set(std::move(*next), cx);
  reopen_anew(std::nullopt, cx);
  refresh_switch(cx);
}

void Cabwright::remove_yard(const std::string& name, Cx& cx) {
  if (pairing || signing_in || env.yard) return;
  std::optional<std::pair<std::string, std::string>> device;
  const model::Model* m = nullptr;
  const api::Me* who = nullptr;
  if (auto h = open_yards.find(name); h != open_yards.end()) {
    m = h->second.model ? &*h->second.model : nullptr;
    who = h->second.me ? &*h->second.me : nullptr;
  }
  if (m != nullptr && who != nullptr) device = std::pair{m->who, who->said_by};
  forget_yard(name, settings.without(name, settings_file), [name, device](const settings::Removal& r) {
    std::string line = settings::TokenLeft::said(r.token, name, device);
    if (auto more = settings::TokenLeft::said_session(r.session)) line += " " + *more;
    return line;
  }, true, cx);
}

void Cabwright::yard_removed(const std::string& name, Cx& cx) {
  if (env.yard) return;
  auto entry = settings.yard(name);
  if (!entry) return;
  auto member = entry->member();
  if (!member) return;
  const std::string report = member->owner + " removed your access to " + name + ".";
  // The yard let this device go: listed again it would only say so again. Its files wait
  // for a write that succeeds.
  forget_yard(name, settings.without(name, settings_file), [report](const settings::Removal&) { return report; },
              false, cx);
}

void Cabwright::forget_yard(const std::string& name, settings::Removal removal,
                            std::function<std::string(const settings::Removal&)> report, bool relist, Cx& cx) {
  menu_for.reset();
  if (adding && adding->named() && *adding->named() == name) shut_adding(cx);
  settings::Settings before = settings;
  set(removal.settings, cx);
  std::optional<RemovalDue> due;
  if (settings_file) {
    yard_message.reset();
    due = RemovalDue{name, std::move(removal), std::move(report), std::nullopt};
  } else {
    removal.remove_files();
    yard_message = report(removal);
  }
  auto closed = reopen_anew(std::nullopt, cx);
  if (settings.yard(name)) {
    if (due) removals_due.push_back(std::move(*due));
    cx.notify();
    return;
  }
  state::Yard kept_in = take_from(closed, name);
  Relist kept{std::move(before), take_from(drafts.by_yard, name), std::move(kept_in.typed), std::move(kept_in.attached),
              std::move(kept_in.place)};
  burst.forget(name);
  status_words.erase(name);
  if (due) {
    if (relist) due->relist = std::move(kept);
    removals_due.push_back(std::move(*due));
  }
  cx.notify();
}

void Cabwright::relist(RemovalDue& due, Cx& cx) {
  Relist& r = *due.relist;
  set(settings.relisting(due.name, r.before, due.removal.settings), cx);
  if (!r.drafts.empty()) drafts.by_yard.try_emplace(due.name, std::move(r.drafts));
  reopen_anew(std::nullopt, cx);
  // The yard is open again under its name: what it kept comes back, as nothing was typed
  // in it since.
  if (auto it = open_yards.find(due.name); it != open_yards.end()) {
    state::Yard& y = it->second;
    if (y.typed.empty()) y.typed = std::move(r.typed);
    if (y.attached.empty()) y.attached = std::move(r.attached);
    if (!y.place) y.place = std::move(r.place);
  }
}

void Cabwright::settings_written(const std::optional<std::string>& outcome, Cx& cx) {
  if (removals_due.empty()) return;
  auto due = std::exchange(removals_due, {});
  if (outcome) {
    // The file on disk may still list the yards: their files stay. The operator's removal
    // is taken back; a yard that let this device go waits for a write that succeeds.
    std::vector<std::string> relisted, waiting;
    for (auto& d : due) {
      if (d.relist && !settings.yard(d.name)) {
        relisted.push_back(d.name);
        relist(d, cx);
      } else {
        waiting.push_back(d.name);
        removals_due.push_back(std::move(d));
      }
    }
    yard_message = not_removed(*outcome, relisted, waiting);
    cx.notify();
    return;
  }
  for (auto& d : due) {
    auto job = [file = *settings_file, d = std::move(d)]() mutable {
      // Only a file that reads as settings and lacks the yard lets its files go: an
      // unreadable one gives no answer.
      std::error_code ec;
      std::optional<settings::Settings> on_disk;
      if (std::filesystem::is_regular_file(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!text.empty()) on_disk = settings::Settings::from_text(text);
      }
      const bool gone = on_disk && !on_disk->yard(d.name);
      if (gone) d.removal.remove_files();
      return std::pair{gone, std::move(d)};
    };
    yards::in_background(cx, std::move(job), [](Cabwright& w, std::pair<bool, RemovalDue> done, Cx& cx) {
      // An earlier write came back first: the next outcome carries the one without it.
      if (!done.first) return w.removals_due.push_back(std::move(done.second));
      w.yard_message = done.second.report(done.second.removal);
      cx.notify();
    });
  }
}

}  // namespace window
