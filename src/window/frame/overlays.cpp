// The overlays the frame draws itself: the stop question, the session screen, the about
// card and the keys overlay; and their closing handlers.
#include <algorithm>
#include <cmath>

#include "kit/window.h"
#include "model/text.h"
#include "select/mono.h"
#include "util/overload.h"
#include "util/version.h"
#include "window/frame/frame.h"
#include "window/frame/pane.h"
#include "window/frame/parts.h"
#include "window/rail/tip.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using kit::px;
using kit::rems;
using model::Selected;

kit::Node heading(std::string text) { return kit::text(std::move(text)).weight(600).text_size(rems(1.0625)); }

kit::Node card_row(std::string label, std::string value, const theme::Palette& p, std::string id = {}) {
  return kit::div()
      .flex_row()
      .gap(rems(0.75))
      .child(kit::text(std::move(label)).w(px(72)).flex_none().text_color(p.muted))
      .child(kit::text(std::move(value)).with_id(std::move(id)).grow().min_w(px(0)));
}

// What the about card says of this machine's shuntr: the words, and its program.
std::pair<std::string, std::string> seen_words(const std::optional<fetch::Seen>& seen) {
  if (!seen) return {"looking\xe2\x80\xa6", ""};
  return std::visit(util::Overload{
                        [](const fetch::Seen::Missing&) {
                          return std::pair<std::string, std::string>{"not on this machine", ""};
                        },
                        [](const fetch::Seen::Said& s) {
                          return std::pair<std::string, std::string>{model::plain(s.line), s.program.string()};
                        },
                        [](const fetch::Seen::Failed& f) {
                          return std::pair<std::string, std::string>{f.why, f.program.string()};
                        },
                    },
                    seen->value);
}

kit::Color ink_of(const ansi::Color& c, kit::Color usual, bool dark) {
  switch (c.kind) {
    case ansi::Color::Kind::Default: return usual;
    case ansi::Color::Kind::Index: {
      const ansi::Rgb rgb = ansi::rgb_of(c.index, dark);
      return kit::Color{rgb.r, rgb.g, rgb.b, 255};
    }
    case ansi::Color::Kind::Rgb: return kit::Color{c.r, c.g, c.b, 255};
  }
  return usual;
}

// One terminal line as one styled text; the yard's words go through the filter.
kit::Node screen_line(const ansi::Line& line, const theme::Palette& p) {
  std::string text;
  std::vector<kit::TextRun> runs;
  for (const auto& span : line) {
    std::string part = model::plain(span.text);
    kit::TextRun run;
    run.len = part.size();
    run.color = ink_of(span.style.fg, p.text, p.dark);
    if (span.style.bg.kind != ansi::Color::Kind::Default) run.background = ink_of(span.style.bg, p.background, p.dark);
    if (span.style.bold) run.weight = 700;
    if (span.style.italic) run.italic = true;
    if (span.style.underline) run.underline = true;
    text += part;
    runs.push_back(std::move(run));
  }
  return kit::styled_text(text.empty() ? std::string(" ") : text, text.empty() ? std::vector<kit::TextRun>{} : runs)
      .nowrap();
}

keys::Pane pane_of(const Cabwright& w) {
  using keys::Pane;
  if (w.switcher_at) return Pane::Switcher;
  if (w.settings_open) return Pane::Settings;
  if (w.layers.image_open || w.layers.screen_open || w.stop_question || w.away()) return Pane::Covered;
  if (w.shown_yard().model && w.shown_yard().model->selected) {
    const Selected& row = *w.shown_yard().model->selected;
    if (row.is<Selected::Decision>() || row.is<Selected::Decided>()) return Pane::Decisions;
    if (row.is<Selected::Grants>()) return Pane::Grants;
    if (row.is<Selected::Teammates>()) return Pane::Teammates;
    if (row.is<Selected::Pairing>()) return Pane::Pairing;
    if (row.is<Selected::Conversation>()) return Pane::Conversation;
    if (row.is<Selected::Yard>()) return Pane::Notices;
    return Pane::Timetable;
  }
  switch (w.settings.mode_of(w.yard_name)) {
    case model::Mode::Chat: return Pane::Conversation;
    case model::Mode::Decisions: return Pane::Decisions;
    case model::Mode::Timetable: return Pane::Timetable;
  }
  return Pane::Conversation;
}

}  // namespace

namespace frame {

kit::Node stop_layer(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  auto weak = cx.weak();
  const setup::Down& down = *w.stop_question;
  kit::Node card = ui::card(p).child(heading("Stop the yard?"));
  const auto busy = setup::Down::named(down);
  if (!busy.empty()) {
    card.child(kit::text("These agents are in the middle of something:"));
    for (const setup::Agent& a : busy) card.child(kit::text(model::plain(setup::Agent::said(a))).padding_x(rems(0.75)));
  }
  const std::uint64_t idle = down.idle;
  std::string idle_line;
  if (!busy.empty()) {
    if (idle == 1) idle_line = "1 more is idle.";
    if (idle > 1) idle_line = std::to_string(idle) + " more are idle.";
  } else {
    idle_line = idle == 0 ? "No agent runs." : idle == 1 ? "1 idle agent." : std::to_string(idle) + " idle agents.";
  }
  if (!idle_line.empty()) card.child(kit::text(idle_line).text_color(p.muted));
  card.child(kit::text("What they have not committed stays in their worktrees; the turn they are in is lost."));
  card.child(kit::div()
                 .flex_row()
                 .justify_end()
                 .gap(rems(0.5))
                 .child(ui::small_button("Leave running", p).with_id("leave running")
                            .on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
                              weak.update([](Cabwright& w, Cabwright::Cx& cx) { w.stop_left(cx); });
                            }))
                 .child(ui::small_button("Stop them", p).with_id("stop them")
                            .on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
                              weak.update([](Cabwright& w, Cabwright::Cx& cx) { w.stop_confirmed(cx); });
                            })));
  // The question is answered by its buttons only.
  return ui::card_layer("stop question", Stop, std::move(card), [](kit::Window&, kit::App&) {}, p);
}

kit::Node screen_layer(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  auto weak = cx.weak();
  const screen::ScreenOpen& open = *w.layers.screen_open;
  kit::Node head = kit::div()
                       .flex_row()
                       .items_center()
                       .gap(rems(0.5))
                       .child(heading(model::plain(open.session)).grow().truncate())
                       .child(ui::small_button("Refresh", p).with_id("screen refresh")
                                  .on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
                                    weak.update([](Cabwright& w, Cabwright::Cx& cx) { w.read_screen(cx); });
                                  }))
                       .child(ui::small_button("\xc3\x97", p).with_id("screen close")
                                  .on_click([weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
                                    weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.shut_screen(win, cx); });
                                  }));
  kit::Node body = std::visit(
      util::Overload{
          [&](const screen::Shown::Reading&) { return frame::muted("Reading the screen.", p); },
          [&](const screen::Shown::Elsewhere&) { return frame::muted("the screen is read on the yard's machine", p); },
          [&](const screen::Shown::Failed& f) {
            return kit::text(model::plain(f.line)).with_id("screen refusal").text_color(p.alarm);
          },
          [&](const screen::Shown::Lines& l) {
            const auto* lines = &l.lines;
            const theme::Palette* palette = &p;
            return kit::list(w.layers.screen_scroll, lines->size(),
                             [lines, palette](std::size_t i) { return screen_line((*lines)[i], *palette); })
                .with_id("screen lines")
                .grow()
                .min_h(px(0))
                .font(sel::mono().value_or("monospace"))
                .text_size(rems(0.8125));
          },
      },
      open.shown.value);
  kit::Node card = ui::card(p).max_w(kit::percent(90)).w(px(760)).h(px(480)).child(std::move(head)).child(
      kit::div().flex_col().grow().min_h(px(0)).p(rems(0.5)).rounded(6).bg(p.surface).child(std::move(body)));
  return ui::card_layer("screen overlay", Screen, std::move(card),
                        [weak](kit::Window& win, kit::App&) {
                          weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.shut_screen(win, cx); });
                        },
                        p);
}

kit::Node about_layer(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  auto weak = cx.weak();
  auto close = [weak](kit::Window&, kit::App&) {
    weak.update([](Cabwright& w, Cabwright::Cx& cx) { w.shut_about(cx); });
  };
  const auto [said, program] = seen_words(w.layers.about->seen);
  kit::Node card = ui::card(p).w(px(420));
  if (w.program_icon() != nullptr) card.child(kit::div().flex_row().justify_center().child(kit::img(w.icon).size(px(72))));
  card.child(heading("About cabwright"))
      .child(card_row("cabwright", std::string("v") + util::VERSION, p, "about version"))
      .child(card_row("shuntr", said, p, "about shuntr"));
  if (!program.empty()) card.child(card_row("path", program, p, "about path"));
  card.child(kit::div().flex_row().justify_end().child(
      ui::small_button("close (esc)", p).with_id("about close")
          .on_click([close](const kit::ClickEvent&, kit::Window& win, kit::App& app) { close(win, app); })));
  return ui::card_layer("about overlay", About, std::move(card), close, p);
}

kit::Node keys_layer(Cabwright& w, const theme::Palette& p, kit::Window& window, Cabwright::Cx& cx) {
  auto weak = cx.weak();
  auto toggle = [weak](kit::Window&, kit::App&) {
    weak.update([](Cabwright& w, Cabwright::Cx& cx) { w.toggle_keys(cx); });
  };
  const auto shown = keys::keys_for(pane_of(w), w.drawer_bead.has_value());
  // The key column is as wide as its widest keys, so that no key text wraps.
  kit::TextStyle key_style;
  key_style.family = sel::mono().value_or("monospace");
  key_style.weight = 600;
  key_style.size = rems(0.875);
  const kit::ResolvedText key_text = kit::resolve(key_style, window.rem_size());
  float key_width = 0;
  for (const auto& row : shown) {
    key_width = std::max(key_width, window.text_system().shape(row.first, {}, key_text, kit::UNBOUNDED)->size().w);
  }
  // Each row as tall as its wrapped words; the rows scroll when the card is taller than the window.
  kit::Node rows = kit::div().with_id("keys rows").flex_col().gap(rems(0.25)).shrink().min_h(px(0)).overflow_y_scroll()
                       .pr(rems(0.5));
  for (const auto& [keys, what] : shown) {
    rows.child(kit::div()
                   .flex_row()
                   .flex_none()
                   .items_start()
                   .gap(rems(1))
                   .child(kit::text(keys).nowrap().w(px(std::ceil(key_width))).flex_none().weight(600)
                              .font(*key_style.family))
                   .child(kit::text(what).grow().shrink().min_w(px(0)).text_color(p.muted)));
  }
  kit::Node card = ui::card(p).w(px(std::ceil(key_width) + 400)).max_w(kit::percent(92)).max_h(kit::percent(92))
                       .shrink().min_h(px(0)).child(
      kit::div()
          .flex_row()
          .items_center()
          .child(heading("Keys").grow())
          .child(ui::small_button("\xc3\x97", p).with_id("keys close")
                     .on_click([toggle](const kit::ClickEvent&, kit::Window& win, kit::App& app) { toggle(win, app); })));
  card.child(std::move(rows));
  return ui::card_layer("keys overlay", Keys, std::move(card), toggle, p);
}

}  // namespace frame

void Cabwright::toggle_keys(Cx& cx) {
  layers.keys_shown = !layers.keys_shown;
  cx.notify();
}

void Cabwright::stop_left(Cx& cx) {
  stop_question.reset();
  cx.notify();
}

void Cabwright::shut_about(Cx& cx) {
  layers.about.reset();
  cx.notify();
}

}  // namespace window
