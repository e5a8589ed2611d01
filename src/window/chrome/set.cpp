// The one door through which the settings change: compared, applied, handed to the one
// writer, then what follows from them brought into line.
#include <utility>

#include "window/app/drain.h"
#include "window/cabwright.h"

namespace window {

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

const settings::Yard* entry_of(const settings::Settings& s, const std::string& name) {
  for (const auto& y : s.yards) {
    if (y.name == name) return &y;
  }
  return nullptr;
}

std::optional<std::string> view_in_effect(const settings::Settings& s, const std::string& name,
                                          const std::filesystem::path& socket) {
  const settings::Yard* y = entry_of(s, name);
  if (y == nullptr) return std::nullopt;
  if (!blank(y->web_view)) return trimmed(y->web_view);
  return y->usual_view(socket);
}

bool yards_changed(const settings::Settings& was, const settings::Settings& is) {
  if (was.open != is.open || was.yards.size() != is.yards.size()) return true;
  for (std::size_t i = 0; i < was.yards.size(); ++i) {
    if (!was.yards[i].same_yard(is.yards[i])) return true;
  }
  return false;
}

std::optional<std::string> run_base_of(const settings::Settings& s, const std::string& name) {
  const settings::Yard* y = entry_of(s, name);
  if (y == nullptr) return std::nullopt;
  return y->run_base;
}

// "{scheme}://{host:port}{path}" of the run base that follows from a web view.
std::string usual_run(const std::optional<std::string>& view) {
  if (!view) return {};
  auto address = api::Address::parse_as(*view, api::AddressRole::WebView);
  if (!address) return {};
  return address->run_base().text();
}

}  // namespace

void Cabwright::save(const settings::Settings& doc, Cx& cx) {
  if (!settings_file) return;
  if (!writer) {
    auto [outcomes, received] = kit::channel<SettingsWriter::Outcome>();
    writer = std::make_unique<SettingsWriter>(std::move(outcomes));
    saving = cx.spawn(drain(std::move(received), cx.weak(), [](Cabwright& w, SettingsWriter::Outcome& o, Cx& cx) {
      w.settings_written(o, cx);
      if (w.settings_error == o) return;
      w.settings_error = std::move(o);
      cx.notify();
    }));
  }
  writer->put(doc, *settings_file, cx.app().background());
}

void Cabwright::set(settings::Settings next, Cx& cx) {
  if (next == settings) return;
  cx.app().set_global(next.look);
  save(next, cx);
  const settings::Settings was = std::exchange(settings, std::move(next));
  on_settings_changed(was, cx);
}

void Cabwright::on_settings_changed(const settings::Settings& was, Cx& cx) {
  if (!(settings.notifications == was.notifications)) {
    burst.clear();
    ++burst_generation;
  }
  const bool permission_wanted = settings.notifications.on && !was.notifications.on;
  const bool yards = yards_changed(was, settings);
  const auto view_was = view_in_effect(was, yard_name, env.socket);
  const auto view_is = view_in_effect(settings, yard_name, env.socket);
  const bool view = view_was != view_is;
  const bool run = view || run_base_of(was, yard_name) != run_base_of(settings, yard_name);
  if (permission_wanted) request_permission(cx);
  if (yards) {
    switch_reset(cx);
    agents_reset(cx);
    refresh_switch(cx);
  }
  const settings::Yard* entry = entry_of(settings, yard_name);
  if (view) {
    view_line.update([&](input::Line& l, kit::Context<input::Line>& lx) {
      l.set_text(entry ? entry->web_view : std::string(), lx);
      l.set_placeholder(view_is.value_or(""), lx);
    });
    view_probe(cx);
  }
  if (run) {
    run_line.update([&](input::Line& l, kit::Context<input::Line>& lx) {
      l.set_text(entry ? entry->run_base : std::string(), lx);
      l.set_placeholder(window::usual_run(view_is), lx);
    });
    run_probe(cx);
  }
  cx.notify();
}

}  // namespace window
