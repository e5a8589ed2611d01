// The telemetry section: the open yard's own opt-in switch, its preview and install id.
#include <utility>

#include "model/teammates.h"
#include "model/text.h"
#include "select/text.h"
#include "util/utf8.h"
#include "window/ask/texts.h"
#include "window/settings/row.h"
#include "window/settings/sections.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using Cx = Cabwright::Cx;

bool switch_offered(const Cabwright& w) {
  return w.shown_yard().model && w.shown_yard().model->is_operator() && !w.shown_yard().model->no_telemetry;
}

void switch_answered(Cabwright& w, std::uint64_t yard_key, util::Result<api::TelemetryChange, api::Error> answer, Cx& cx) {
  w.settings_panel.telemetry_change.reset();
  if (answer) {
    w.settings_panel.telemetry_message.reset();
    w.run_in(yard_key, model::Model::read_telemetry(false), cx);
    return;
  }
  const api::Error& e = answer.error();
  if (w.shown_yard().model && w.shown_yard().model->telemetry_set_refused(e)) {
    w.settings_panel.telemetry_message.reset();
    // Over https only: the web view's answer decides whether "Open" can follow.
    if (switch_offered(w)) w.view_probe(cx);
  } else {
    w.settings_panel.telemetry_message = e.to_string();
  }
  cx.notify();
}

}  // namespace

void Cabwright::telemetry_turn(bool on, Cx& cx) {
  if (settings_panel.telemetry_change || !switch_offered(*this) || shown_yard().model->telemetry_refused) return;
  settings_panel.telemetry_change = on;
  settings_panel.telemetry_message.reset();
  cx.notify();
  const std::uint64_t generation = leave_count;
  ask_in(
      shown_yard().key, cx,
      [on](const api::Client& client, const std::string& user) { return client.telemetry_set(on, user); },
      [generation](Cabwright& w, std::uint64_t yard_key, auto answer, Cx& cx) {
        if (w.leave_count != generation) return;
        switch_answered(w, yard_key, std::move(answer), cx);
      });
}

void Cabwright::telemetry_retry(Cx& cx) {
  if (!switch_offered(*this)) return;
  run_in(shown_yard().key, model::Model::read_telemetry(false), cx);
}

void Cabwright::telemetry_copy(Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->telemetry || shown_yard().model->telemetry->install_id.empty())
    return;
  cx.app().clipboard().write_text(shown_yard().model->telemetry->install_id);
  settings_panel.copied_install_id = shown_yard().model->telemetry->install_id;
  cx.notify();
}

void Cabwright::reset_telemetry() {
  settings_panel.telemetry_change.reset();
  settings_panel.telemetry_message.reset();
  settings_panel.copied_install_id.reset();
}

namespace prefs {

namespace {

kit::Node button(const std::string& label, const std::string& id, const theme::Palette& p,
                 const kit::Weak<Cabwright>& weak, Act act) {
  return ui::small_button(label, p).with_id(id).on_click(on_window(weak, std::move(act)));
}

// The address of the open yard's telemetry page, when its web view answered there.
std::optional<std::string> telemetry_page(const Cabwright& w) {
  const auto view = w.view_address();
  if (!view || w.view_up_now() != true) return std::nullopt;
  auto address = api::Address::parse_as(*view, api::AddressRole::WebView);
  if (!address) return std::nullopt;
  return address->telemetry_url();
}

}  // namespace

kit::Node telemetry_section(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  const auto weak = cx.weak();
  kit::Node row = setting_row("telemetry of " + model::plain(w.yard_name), "the yard's opt-in telemetry switch", p);
  const model::Model& m = *w.shown_yard().model;
  if (!m.telemetry) {
    row.child(plain_line(model::plain(m.telemetry_notice.value_or("reading the telemetry switch…")))
                  .with_id("telemetry reading"));
    row.child(controls().child(button("try again", "telemetry again", p, weak,
                                      [](Cabwright& w, Cabwright::Cx& cx) { w.telemetry_retry(cx); })));
    return row;
  }
  const api::TelemetryPreview& t = *m.telemetry;
  const bool on = t.telemetry == "on";
  row.child(kit::text(model::plain(model::telemetry_state(t))).with_id("telemetry state")
                .text_color(on ? p.text : p.muted));
  row.child(plain_line("When telemetry is on, the daemon sends one batch a day to " + std::string(TELEMETRY_BATCH) +
                       " answering four questions: which shuntr versions and OS are running; which harnesses and "
                       "models do the work; where beads fail, as counts by kind; whether yards keep running after "
                       "1, 7 and 30 days."));
  row.child(plain_line("The batch carries the yard's random install id as PostHog's distinct_id, and PostHog keeps "
                       "an id-only person profile for it — no name, no email — so a yard's data is deleted by "
                       "install id."));
  row.child(plain_line("This id is pseudonymous, not anonymous: anyone you give it to can find this yard's events, "
                       "and giving it is your act."));
  if (on) {
    if (!t.install_id.empty()) {
      const bool copied = w.settings_panel.copied_install_id == t.install_id;
      row.child(controls()
                    .child(kit::text("install id").text_color(p.muted))
                    .child(kit::text(model::plain(t.install_id)).with_id("telemetry install id"))
                    .child(button(copied ? "copied" : "copy", "telemetry copy", p, weak,
                                  [](Cabwright& w, Cabwright::Cx& cx) { w.telemetry_copy(cx); })));
    }
    row.child(plain_line(model::plain("next request: " + model::telemetry_next_request(t))));
    if (auto payload = model::telemetry_payload(t)) {
      const std::string text = model::plain(*payload);
      row.child(sel::text(sel::key(std::string_view("telemetry"), std::string_view("payload"), text),
                          ask::fenced(text), w.selection)
                    .with_id("telemetry payload"));
    } else {
      row.child(plain_line(model::plain(model::telemetry_no_batch(t.no_batch))));
    }
    row.child(plain_line("To have this yard's data deleted, send the project this install id."));
  }
  if (m.telemetry_refused) {
    row.child(plain_line("the switch is changed in the yard's web view").with_id("telemetry web view"));
    if (auto page = telemetry_page(w)) {
      row.child(link("Open", "telemetry open", p).on_click(on_window(weak, [page = *page](Cabwright& w, Cabwright::Cx& cx) {
        open_address(w, page, cx);
      })));
    }
  } else if (!w.settings_panel.telemetry_change) {
    row.child(controls().child(on ? button("Turn off", "telemetry off", p, weak,
                                           [](Cabwright& w, Cabwright::Cx& cx) { w.telemetry_turn(false, cx); })
                                  : button("Turn on", "telemetry on", p, weak,
                                           [](Cabwright& w, Cabwright::Cx& cx) { w.telemetry_turn(true, cx); })));
  } else {
    row.child(small(*w.settings_panel.telemetry_change ? "Turning on…" : "Turning off…", p.muted).with_id("telemetry turning"));
  }
  if (w.settings_panel.telemetry_message) {
    row.child(kit::text(model::plain(*w.settings_panel.telemetry_message)).with_id("telemetry message").text_color(p.alarm));
  }
  return row;
}

}  // namespace prefs

}  // namespace window
