// One letter of a thread: its head (time and writer) and its body (text with references,
// reactions, ask previews, files, delivery words), and the bead of an expanded ask card.
#include "model/text.h"
#include "model/words.h"
#include "select/key.h"
#include "select/text.h"
#include "window/cabwright.h"
#include "window/talk/look.h"
#include "window/talk/mark.h"
#include "window/ui/ui.h"

namespace window {

namespace {

// The gutter the time of a letter sits in, and the text's margin.
constexpr float GUTTER = 3.5f;

std::string preview_head(const model::AskPreview& a) {
  std::string head = "Waiting on you · " + a.kind_word + " " + std::to_string(a.ask);
  if (!a.age.empty()) head += " · asked " + a.age;
  return head;
}

}  // namespace

kit::Node Cabwright::entry(const model::Entry& e, std::size_t row, const theme::Palette& p, Cx& cx) {
  kit::Node column = kit::div().flex_col();
  if (e.head) column.child(entry_head(e, model::clock(e.at, zone()), row, p, cx));
  column.child(entry_body(e, row, p, cx));
  return column;
}

kit::Node Cabwright::entry_head(const model::Entry& e, const std::string& time, std::size_t row, const theme::Palette& p,
                                Cx& cx) {
  kit::Node head = kit::div().with_id("head " + std::to_string(e.seq)).w_full().flex_row().gap(kit::rems(0.5))
                       .pb(kit::rems(0.25));
  head.child(kit::text(time).text_color(p.muted).flex_none());
  kit::Node writer = kit::text(model::plain(e.from)).weight(600);
  if (e.own) writer.text_color(p.muted);
  head.child(std::move(writer));
  if (react_shown(e.seq)) {
    if (auto r = react_row(e.seq, row, e.reactions, p, cx)) head.child(std::move(*r));
  }
  return hover_react(std::move(head), e.seq, 0, cx);
}

kit::Node Cabwright::entry_body(const model::Entry& e, std::size_t row, const theme::Palette& p, Cx& cx) {
  kit::Node body = kit::div().with_id("body " + std::to_string(e.seq)).w_full().flex_col().pb(kit::rems(1.5));
  if (e.correction) {
    body.child(talk::small_line("correction", p.muted).ml(kit::rems(GUTTER)));
  }
  if (!e.text.empty()) {
    auto weak = cx.weak();
    sel::RefHandler on_ref = [weak](const sel::RefTarget& target, kit::Window& win, kit::App&) {
      weak.update([&](Cabwright& w, Cx& cx) { w.open_reference(target, win, cx); });
    };
    body.child(kit::div().ml(kit::rems(GUTTER)).child(sel::text_with_refs(e.seq, e.text, e.refs, on_ref, selection)));
  }
  if (!e.reactions.empty()) {
    kit::Node lines = kit::div().ml(kit::rems(GUTTER)).flex_col();
    for (const auto& r : e.reactions) {
      // The mark in the font that colours it, the writer's name in the text's own.
      const std::string mark = talk::presented(model::plain(r.emoji));
      kit::TextRun coloured;
      coloured.len = mark.size();
      coloured.family = talk::MARK_FONT;
      lines.child(kit::styled_text(mark + " " + model::plain(r.from), {coloured}).text_size(kit::rems(talk::SMALL))
                      .text_color(p.muted));
    }
    body.child(std::move(lines));
  }
  for (const auto& a : e.previews) body.child(ask_preview(a, p, cx));
  for (const auto& f : e.files) {
    body.child(kit::div().pl(kit::rems(GUTTER)).pt(kit::rems(0.25)).child(picture(f, false, p, cx)));
  }
  if (e.delivery) {
    body.child(talk::small_line("· " + model::plain(*e.delivery), p.muted).pl(kit::rems(GUTTER)).with_id("delivery"));
  }
  const bool over = chat.hovered_part != 255 && chat.hovered_seq == e.seq;
  if (over && !e.head) {
    body.child(kit::text(model::clock_time(e.at, zone())).with_id("gutter time").text_color(p.muted).absolute()
                   .top(kit::px(0)).left(kit::px(0)));
  }
  if (!e.head && react_shown(e.seq)) {
    if (auto r = react_row(e.seq, row, e.reactions, p, cx)) body.child(std::move(*r));
  }
  return hover_react(std::move(body), e.seq, 1, cx);
}

kit::Node Cabwright::ask_preview(const model::AskPreview& a, const theme::Palette& p, Cx& cx) {
  const std::string id = "open card " + a.bead + " " + std::to_string(a.ask);
  auto weak = cx.weak();
  sel::RefTarget target{sel::RefTarget::Ask{a.bead, a.ask, true}};
  kit::Node open = ui::small_button("Open card", p).with_id(id).text_color(p.accent_text)
                       .on_click([weak, target](const kit::ClickEvent&, kit::Window& win, kit::App&) {
                         weak.update([&](Cabwright& w, Cx& cx) { w.open_reference(target, win, cx); });
                       });
  return kit::div().flex_col().pl(kit::rems(GUTTER)).pt(kit::rems(0.5)).gap(kit::rems(0.25))
      .child(talk::small_line(model::plain(preview_head(a)), p.muted))
      .child(kit::text(model::plain(a.first_line)))
      .child(kit::div().flex_row().child(std::move(open)));
}

kit::Node Cabwright::expanded_body(std::uint64_t text_key, const std::string& body,
                                   const std::vector<model::CardNote>& notes, const std::vector<api::AboutBead>& about,
                                   const std::optional<std::string>& document, const theme::Palette& p, Cx& cx) {
  kit::Node column = kit::div().with_id("expanded body").flex_col().gap(kit::rems(0.5));
  auto label = [&](const char* word) { return talk::small_line(word, p.muted).weight(600); };
  if (!body.empty()) {
    column.child(label("body"));
    column.child(sel::text(sel::key(text_key, "body", 0, body), body, selection));
  }
  if (!notes.empty()) {
    column.child(label("notes"));
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const auto& n = notes[i];
      kit::Node note = kit::div().flex_col();
      note.child(kit::text(model::plain(n.author)).weight(600));
      note.child(sel::text(sel::key(text_key, "note", i, n.text), n.text, selection));
      for (const auto& f : n.files) note.child(picture(f, true, p, cx));
      column.child(std::move(note));
    }
  }
  if (!about.empty()) {
    column.child(label("about"));
    for (const auto& b : about) {
      std::string line = b.title.empty() ? b.id + " · " + b.stage : b.id + " · " + b.title + " · " + b.stage;
      column.child(kit::text(model::plain(line)));
    }
  }
  if (document) column.child(talk::small_line("document: " + model::plain(*document), p.muted));
  return column;
}

}  // namespace window
