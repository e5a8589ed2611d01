// The conversation screen: its header, the thread as a virtual list of rows, the jump
// button and the composer with its one control.
#include <algorithm>

#include "input/view.h"
#include "kit/window.h"
#include "model/lines.h"
#include "model/text.h"
#include "model/words.h"
#include "window/cabwright.h"
#include "window/panel/panel.h"
#include "window/rail/tip.h"
#include "window/screen/controls.h"
#include "window/talk/look.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using S = model::Selected;

const api::CrewMember* crew_member(const model::Model& m, const std::string& name) {
  for (const auto& c : m.crew)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace

const talk::Thread& Cabwright::thread_rows() {
  std::string party;
  if (shown_yard().model && shown_yard().model->selected) {
    if (const auto* c = shown_yard().model->selected->as<S::Conversation>()) party = c->name;
  }
  const void* shown_model = shown_yard().model ? static_cast<const void*>(&*shown_yard().model) : nullptr;
  const bool same = thread && thread->party == party && thread->model == shown_model;
  if (same && !thread_changed) return *thread;
  thread_changed = false;
  if (!same) {
    thread = std::make_shared<talk::Thread>();
    thread->party = party;
    thread->model = shown_model;
  }
  if (party.empty()) return *thread;
  std::optional<model::EntrySplice> changed =
      shown_yard().model->refresh_entries(shown_yard().model->selected, now(), zone(), *thread);
  if (!changed) return *thread;
  // The list's kept heights stay with the rows they were measured for: letters put in
  // front or added at the end move or keep the others, so the reading place holds.
  std::optional<talk::RowSplice> s = talk::splice_rows(*thread, *changed);
  if (same && s) view.talk_scroll.splice(s->at, s->removed, s->inserted);
  return *thread;
}

std::uint8_t Cabwright::control_kind(const std::string& name) const {
  const bool session = voice_talk.has_value();
  const bool empty = draft::empty(words.read().value(), drafts.attachments(name));
  const bool self = shown_yard().model && shown_yard().model->who == name;
  if (settings.voice && !self && shown_yard().model && shown_yard().model->target()) {
    if (session) return 3;
    if (empty) return 0;
  } else {
    if (session) return 3;
    if (empty) return 2;
  }
  return reconnecting() ? 2 : 1;
}

kit::Node Cabwright::composer_control(std::uint8_t kind, const std::string& name, const theme::Palette& p, Cx& cx) {
  static constexpr const char* labels[] = {"Voice", "Send", "Send", "Stop"};
  static constexpr const char* ids[] = {"voice button", "send button", "send button", "stop button"};
  kit::Node b = kit::div().with_id(ids[kind]).flex_none().min_w(kit::rems(4)).min_h(kit::px(32)).padding_y(kit::rems(0.25))
                    .padding_x(kit::rems(0.75)).flex_row().items_center().justify_center().rounded(6).border(1)
                    .text_size(kit::rems(talk::SMALL));
  b.child(kit::text(labels[kind]));
  auto weak = cx.weak();
  if (kind == 1) {
    b.bg(p.accent).border_color(p.accent).text_color(p.on_accent).weight(600).cursor(kit::Cursor::Pointer);
    b.on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
      weak.update([](Cabwright& w, Cx& cx) { w.send(cx); });
    });
  } else if (kind == 2) {
    b.border_color(p.rule).text_color(p.muted);
  } else {
    const std::string tip_text = kind == 0 ? "voice: talk with " + model::plain(name) + " by voice"
                                           : "voice: tap to end the session";
    b.border_color(p.rule).text_color(p.text).cursor(kit::Cursor::Pointer)
        .hover([bg = p.hover](kit::Style& s) { s.background = bg; })
        .tooltip(rail::tip(tip_text))
        .on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
          weak.update([](Cabwright& w, Cx& cx) { w.toggle_voice(cx); });
        });
  }
  return b;
}

kit::Node Cabwright::jump_button(const theme::Palette& p, Cx& cx) {
  const bool counted = view.below > 0;
  kit::Node b = kit::div().with_id("jump newest").absolute().right(kit::rems(0.75)).bottom(kit::rems(0.75))
                    .padding_y(kit::rems(0.25)).padding_x(kit::rems(0.75)).rounded_full().border(1)
                    .cursor(kit::Cursor::Pointer)
                    .child(kit::text(counted ? "↓ " + std::to_string(view.below) : "↓"));
  if (counted) {
    b.bg(p.accent).border_color(p.accent).text_color(p.on_accent).weight(600);
  } else {
    b.bg(p.background).border_color(p.rule).hover([bg = p.hover](kit::Style& s) { s.background = bg; });
  }
  auto weak = cx.weak();
  b.on_click([weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
    weak.update([&](Cabwright& w, Cx& cx) { w.jump(win, cx); });
  });
  return b;
}

kit::Node Cabwright::thread_row(const talk::Thread& t, std::size_t i, const std::string& party,
                                const theme::Palette& p, Cx& cx) {
  if (t.rows.empty()) {
    const bool self = shown_yard().model && shown_yard().model->who == party;
    return panel::reading_column(kit::text(self ? "No notes to yourself yet. What you write here is mail to yourself."
                                                : "No mail between you and " + model::plain(party) +
                                                      " yet. What you write here is mail.")
                                     .with_id("no mail")
                                     .text_color(p.muted));
  }
  const talk::Row& r = t.rows[i];
  const model::Entry& e = t.entries[r.entry];
  switch (r.kind) {
    case talk::Row::Top: {
      const std::uint8_t top = shown_yard().model ? shown_yard().model->top() : 0;
      std::string line = top == 1 ? "Loading older mail…" : top == 2 ? "The conversation starts here." : "";
      return panel::reading_column(
                 talk::small_line(std::move(line), p.muted).with_id("thread top").text_align(kit::TextAlign::Center))
          .mb(kit::rems(0.25));
    }
    case talk::Row::Day: return panel::day_break(*e.day, p);
    case talk::Row::Head:
      return panel::reading_column(entry_head(e, model::clock_time(e.at, zone()), i, p, cx)).mt(kit::rems(0.5));
    case talk::Row::Body: break;
  }
  return panel::reading_column(entry_body(e, i, p, cx));
}

kit::Node Cabwright::talk_conversation(const std::string& name, const theme::Palette& p, kit::Window& window, Cx& cx) {
  kit::Node screen = kit::div().with_id("conversation screen").flex_col().grow().h_full().min_w(kit::px(0));
  if (auto strip = reconnect_strip(p)) screen.child(std::move(*strip));
  const model::Model* m = shown_yard().model ? &*shown_yard().model : nullptr;
  const api::CrewMember* member = m ? crew_member(*m, name) : nullptr;

  // The header: who, their state, the meter and the screen icon; the refusal; the about lines.
  kit::Node header = kit::div().with_id("talk head").flex_col().p(kit::rems(0.75)).border_b(1).border_color(p.rule);
  kit::Node left = kit::div().flex_row().items_baseline().gap(kit::rems(0.5))
                       .child(kit::text(model::plain(name)).with_id("talk name").weight(600));
  if (member) {
    const std::string word = model::state_of(*member);
    if (!word.empty()) left.child(kit::text("· " + word).text_color(p.muted));
  }
  kit::Node right = kit::div().flex_row().items_center().gap(kit::rems(0.5));
  if (voice_talk && !voice_talk->meter_text.empty()) {
    right.child(talk::small_line(voice_talk->meter_text, p.muted).with_id("voice meter").flex_none());
  }
  if (m && member && m->is_operator() && !m->screens_off) {
    right.child(screen::screen_icon(name, "talk screen " + name, p, cx.weak()));
  }
  header.child(kit::div().flex_row().items_center().justify_between().gap(kit::rems(0.5))
                   .child(std::move(left)).child(std::move(right)));
  if (auto line = voice_refusal_line(p)) header.child(std::move(*line));
  if (m) {
    const auto about = m->about();
    for (std::size_t i = 0; i < about.size(); ++i) {
      header.child(talk::small_line(model::plain(about[i]), i == 0 ? p.muted : p.alarm)
                       .with_id("about " + std::to_string(i)));
    }
  }
  screen.child(std::move(header));

  // The caption of a running voice session.
  if (voice_talk) {
    const bool refused = voice_talk->refusal.has_value();
    std::string said = refused ? *voice_talk->refusal : voice_talk->caption.line();
    if (!said.empty()) {
      screen.child(kit::div().with_id("voice caption").flex_none().padding_y(kit::rems(0.25)).padding_x(kit::rems(0.75))
                       .min_h(kit::rems(1.75))
                       .child(talk::small_line(model::plain(said), refused ? p.alarm : p.text)));
    }
  }

  // The thread, one list item per row.
  const talk::Thread& t = thread_rows();
  const std::size_t count = t.rows.empty() ? 1 : t.rows.size();
  auto shared = thread;
  const theme::Palette palette = p;
  const std::string party = name;
  // Items are built while the frame is laid out, after this update: each takes the window
  // in an update of its own.
  kit::Node list = kit::list(view.talk_scroll, count, [weak = cx.weak(), shared, palette, party](std::size_t i) {
    kit::Node row;
    weak.update([&](Cabwright& w, Cx& cx) { row = w.thread_row(*shared, i, party, palette, cx); });
    return row;
  });
  list.with_id("conversation").grow().min_h(kit::px(0)).padding_y(kit::rems(1)).padding_x(kit::rems(0.75));
  kit::Node area = kit::div().with_id("thread area").flex_col().grow().min_h(kit::px(0)).child(std::move(list));
  const bool far = view.talk_scroll.max_offset().y + view.talk_scroll.offset().y > 1.0f;
  if (m && m->selected && m->selected->is<S::Conversation>() && !view.stick_bottom && !settings_open && far) {
    area.child(jump_button(p, cx));
  }
  screen.child(std::move(area));

  if (m && !m->notice.empty()) {
    screen.child(panel::reading_column(kit::div().padding_y(kit::rems(0.25))
                                           .child(talk::small_line("! " + m->notice, p.alarm).with_id("talk notice")))
                     .padding_x(kit::rems(0.75)));
  }

  // The composer.
  const auto& attached = drafts.attachments(name);
  kit::Node box = kit::div().with_id("composer").my(kit::rems(0.75)).padding_y(kit::rems(0.5)).padding_x(kit::rems(0.75))
                      .rounded(6).border(1).border_color(p.rule).bg(p.surface).flex_col().gap(kit::rems(0.5));
  const kit::FocusHandle line_focus = words.read().focus;
  box.on_mouse_down(kit::MouseButton::Left, [line_focus](const kit::MouseDownEvent&, kit::Window& w, kit::App&) {
    w.defer_focus(line_focus);
  });
  if (!attached.empty()) {
    kit::Node chips = kit::div().with_id("attachments").flex_row().flex_wrap().gap(kit::rems(0.75)).pt(kit::rems(0.25));
    for (const auto& a : attached) chips.child(attachment(a, p, cx));
    box.child(std::move(chips));
  }
  for (const auto& reason : draft::reasons(attached)) {
    box.child(talk::small_line("! " + model::plain(reason), p.alarm).with_id("reason"));
  }
  box.child(input::view(words, window, input::View{"words line", std::nullopt}));
  if (reconnecting()) box.child(talk::small_line("sends when the yard answers", p.muted).with_id("waiting hint"));
  kit::Node controls = kit::div().flex_row().items_center().gap(kit::rems(0.5));
  controls.child(ui::keys_hint("keys hint line", p, cx.weak()).text_size(kit::rems(talk::XSMALL)).flex_none());
  kit::Node state_part = kit::div().grow().min_w(kit::px(0)).flex_row().justify_end();
  if (voice_talk) {
    std::string said = voice_talk->live_since ? voice_talk->shown_state.words(model::plain(voice_talk->party)) : "starting…";
    state_part.child(talk::small_line(std::move(said), p.muted).with_id("voice state").truncate().min_w(kit::px(0)));
  }
  controls.child(std::move(state_part));
  controls.child(composer_control(control_kind(name), name, p, cx));
  box.child(std::move(controls));
  screen.child(panel::reading_column(std::move(box)).padding_x(kit::rems(0.75)));
  return screen;
}

}  // namespace window
