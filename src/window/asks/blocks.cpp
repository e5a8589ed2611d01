// The blocks of a card that say what approving does: the run block, the end every block
// shares (carried texts, who can take it back), the marked question and context lines, the
// setup's account candidates, the type-back box and the approve-elsewhere lines.
#include "kit/window.h"
#include "input/view.h"
#include "model/text.h"
#include "select/mono.h"
#include "select/text.h"
#include "window/ask/words.h"
#include "window/asks/pieces.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using namespace ask;

std::uint64_t card_of(const std::string& bead, std::uint64_t ask) { return sel::key(bead, ask); }

}  // namespace

kit::Node Cabwright::code_block(std::uint64_t block_key, std::string_view text, bool copy, const theme::Palette& p) {
  Escaped e = escaped(text);
  if (e.escapes.empty()) {
    const std::string md = fenced(e.text);
    if (copy) return sel::text_with_code_copy(block_key, md, std::string(text), selection);
    return sel::text(block_key, md, selection);
  }
  // What would not show is drawn as its escape, in the alarm colour: the shown text is then
  // not the one that runs, so it is not the selectable one either.
  std::vector<kit::TextRun> runs;
  std::size_t at = 0;
  for (auto [start, end] : e.escapes) {
    if (start > at) runs.push_back(kit::TextRun{.len = start - at});
    runs.push_back(kit::TextRun{.len = end - start, .color = ink(p.alarm)});
    at = end;
  }
  if (at < e.text.size()) runs.push_back(kit::TextRun{.len = e.text.size() - at});
  kit::Node box = kit::div().with_id("escaped " + std::to_string(block_key)).flex_col().gap(kit::px(4))
                      .bg(ink(p.tint)).rounded(CORNER).p(kit::px(8))
                      .child(kit::styled_text(e.text, std::move(runs)).font(sel::mono().value_or("monospace")));
  if (copy) {
    box.child(ui::small_button("copy", p).with_id("copy " + std::to_string(block_key)).self_align(kit::Align::End)
                  .on_click([raw = std::string(text)](const kit::ClickEvent&, kit::Window&, kit::App& app) {
                    app.clipboard().write_text(raw);
                  }));
  }
  return box;
}

kit::Node Cabwright::run_block(const std::string& bead, std::uint64_t ask, const api::Run& run, bool waits,
                               const theme::Palette& p, Cx& cx) {
  const std::uint64_t card = card_of(bead, ask);
  const std::string line = command_line(run);
  const std::string lead = waits ? "in " + model::plain(yard_name) + ", when you approve, the yard runs this as " +
                                       model::plain(shown_yard().model ? shown_yard().model->who : std::string()) +
                                       ", and nothing else:"
                                 : "the command this ask proposed:";
  kit::Node block = kit::div().flex_col().gap(kit::rems(0.25f)).border(1).border_color(ink(p.rule))
                        .bg(ink(p.surface)).p(kit::rems(0.75f)).rounded(CORNER);
  if (auto mate = teammate_of(run)) {
    kit::Node t = kit::div().flex_col().gap(kit::rems(0.25f));
    auto line_of = [&](std::string part, const std::string& text) {
      t.child(sel::text(sel::key(card, part, 0, text), text, selection));
    };
    if (const auto* inv = std::get_if<Invite>(&*mate)) {
      t.child(kit::div().weight(600).child(
          sel::text(sel::key(card, "teammate kind", 0, "Teammate invite"), "Teammate invite", selection)));
      line_of("teammate email", "email: " + model::plain(inv->email));
      line_of("teammate user", "yard user: " + model::plain(inv->user));
      line_of("teammate role", teammate_role(inv->role));
      const std::string note =
          "approval runs this command as shown: to change the name or role, decline with words naming the corrected "
          "invite";
      t.child(kit::div().text_size(kit::rems(SMALL)).text_color(ink(p.muted))
                  .child(sel::text(sel::key(card, "teammate correction", 0, note), note, selection)));
    } else if (const auto* rem = std::get_if<Removal>(&*mate)) {
      t.child(kit::div().weight(600).child(
          sel::text(sel::key(card, "teammate kind", 0, "Teammate removal"), "Teammate removal", selection)));
      line_of("teammate user", "yard user: " + model::plain(rem->user));
    }
    block.child(std::move(t));
  }
  block.child(muted(lead, p));
  block.child(code_block(sel::key(card, "run", 0, line), line, false, p));
  if (const std::string d = model::plain(run.description); !d.empty()) {
    const std::string text = "what the command does: " + d;
    block.child(sel::text(sel::key(card, "description", 0, text), text, selection));
  }
  for (std::size_t i = 0; i < run.does.size(); ++i) {
    const std::string text = "the yard says: " + model::plain(run.does[i]);
    block.child(sel::text(sel::key(card, "does", i, text), text, selection));
  }
  block.child(block_end({bead, ask}, run_texts(run), run.back, run.back_by, p, cx));
  return block;
}

kit::Node Cabwright::block_end(const model::AskKey& key, const std::vector<RunText>& texts, std::string_view back,
                               std::string_view back_by, const theme::Palette& p, Cx& cx) {
  const auto& [bead, ask] = key;
  const std::uint64_t card = card_of(bead, ask);
  kit::Node end = kit::div().flex_col().gap(kit::rems(0.25f));
  const bool shown_texts = shown_yard().model && shown_yard().model->texts_shown(bead, ask);
  if (!texts.empty()) {
    end.child(muted(texts_label(texts.size(), shown_texts), p).with_id(element_id("texts", bead, ask))
                  .cursor(kit::Cursor::Pointer)
                  .on_click(clicks(cx, [bead = bead, ask = ask](Cabwright& w, Cx& c) { w.texts_for(bead, ask, c); })));
    if (shown_texts) {
      for (std::size_t i = 0; i < texts.size(); ++i) {
        end.child(muted(texts[i].head, p));
        end.child(code_block(sel::key(card, texts[i].kind, i, texts[i].body), texts[i].body, true, p));
      }
    }
  }
  const std::string command = model::plain(back);
  if (!command.empty()) {
    const std::string by = model::plain(back_by);
    end.child(muted(by.empty() ? "anyone can take it back:" : by + " can take it back:", p));
    end.child(code_block(sel::key(card, "back", 0, std::string(back)), back, false, p));
  }
  return end;
}

kit::Node Cabwright::marked_question(std::uint64_t card_key, std::string id, std::string_view question,
                                     std::string_view asker) {
  kit::Node col = kit::div().with_id(std::move(id)).flex_col();
  std::size_t index = 0, at = 0;
  while (at < question.size()) {
    std::size_t nl = question.find('\n', at);
    std::string_view line = question.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    col.child(marked_asker_line(card_key, "question", index++, {}, line, asker));
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  return col;
}

kit::Node Cabwright::marked_asker_line(std::uint64_t card_key, std::string_view part, std::size_t index,
                                       std::string id, std::string_view line, std::string_view asker) {
  const std::string prefix = model::plain(asker) + " says: ";
  std::string words = model::plain(line);
  if (model::begins(words, prefix)) words.erase(0, prefix.size());
  kit::Node row = kit::div().flex_row().items_start();
  if (!id.empty()) row.with_id(std::move(id));
  return std::move(row).child(kit::text(prefix).flex_none().weight(600))
      .child(kit::div().grow().shrink().min_w(kit::px(0))
                 .child(sel::verbatim(sel::key(card_key, part, index, words), words, selection)));
}

kit::Node Cabwright::setup_candidates(const std::string& bead, std::uint64_t ask,
                                      const std::vector<api::SetupCandidate>& candidates, std::string_view chosen,
                                      const theme::Palette& p, Cx& cx) {
  kit::Node col = kit::div().flex_col().gap(kit::rems(0.25f));
  if (candidates.empty()) return col;
  col.child(muted("take one with a tap, or type another below:", p));
  for (const auto& c : candidates) {
    kit::Node r = kit::div().with_id(element_id("account", bead, ask, c.source)).rounded(CORNER)
                      .padding_x(kit::px(6)).padding_y(kit::px(2)).cursor(kit::Cursor::Pointer)
                      .on_click(clicks(cx, [bead, ask, source = c.source](Cabwright& w, Cx& wcx) {
                        w.take_account_for(bead, ask, source, wcx);
                      }))
                      .child(kit::text(candidate_choice_line(c, chosen)));
    if (c.source == chosen) {
      r.bg(ink(p.selected));
    } else {
      r.hover([h = ink(p.hover)](kit::Style& s) { s.background = h; });
    }
    col.child(std::move(r));
  }
  return col;
}

kit::Node Cabwright::typeback_lines(std::uint64_t ask, std::string_view verb, const theme::Palette& p,
                                    kit::Window& window) {
  kit::Node box = kit::div().key_context("CabwrightSetupSecret").padding_y(kit::rems(0.5f))
                      .padding_x(kit::rems(0.75f)).rounded(CORNER).border(1).border_color(ink(p.rule))
                      .bg(ink(p.surface)).with_id("typeback box");
  focus_on_press(box, decisions.typeback_line);
  box.child(input::view(decisions.typeback_line, window, {.id = "typeback line"}));
  return kit::div().flex_col().gap(kit::rems(0.25f))
      .child(kit::text("type the ask's number, " + std::to_string(ask) + ", to " + std::string(verb) +
                       " this weighty card"))
      .child(std::move(box));
}

kit::Node Cabwright::approve_elsewhere_lines(const std::string& bead, std::uint64_t ask, std::string_view command,
                                             const theme::Palette& p) {
  return kit::div().flex_col().gap(kit::rems(0.25f))
      .child(kit::text("this yard takes no approval from cabwright. Approve in a terminal on the yard's machine:")
                 .text_color(ink(p.alarm)))
      .child(code_block(sel::key(card_of(bead, ask), "approve", 0, std::string(command)), command, false, p));
}

}  // namespace window
