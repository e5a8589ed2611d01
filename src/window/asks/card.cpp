// The card of a waiting ask: its weights, question, context, the block of its kind, the
// options, and on the bead's current ask the line to type into, the dropped files, the kept
// refusal, the buttons and the key hints.
#include "draft/drafts.h"
#include "input/view.h"
#include "kit/window.h"
#include "model/lines.h"
#include "model/text.h"
#include "model/words.h"
#include "select/text.h"
#include "window/ask/words.h"
#include "window/asks/pieces.h"
#include "window/rail/tip.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using namespace ask;

kit::Node option_row(const std::string& id, bool marked, bool chosen, const model::CardOption& o,
                     const theme::Palette& p) {
  kit::Node r = kit::div().with_id(id).rounded(CORNER).padding_x(kit::px(8)).padding_y(kit::px(4))
                    .cursor(kit::Cursor::Pointer).child(kit::text(option_line(marked, o)));
  if (chosen) {
    r.bg(ink(p.selected));
  } else {
    r.hover([h = ink(p.hover)](kit::Style& s) { s.background = h; });
  }
  return r;
}

std::string recommended_line(std::string_view why) {
  return why.empty() ? std::string("recommended") : "recommended: " + std::string(why);
}

}  // namespace

kit::Node Cabwright::secret_lines(const std::string& bead, std::uint64_t ask, const api::Secret& secret,
                                  const theme::Palette& p) {
  const std::string line = model::plain(secret.line);
  return kit::div().flex_col().gap(kit::rems(0.25f))
      .child(kit::div().weight(600).child(sel::text(sel::key(sel::key(bead, ask), "secret", 0, line), line, selection)))
      .child(muted("it goes to a file only the yard's server reads; no agent is shown it", p));
}

kit::Node Cabwright::setup_block(const std::string& bead, std::uint64_t ask, const api::Setup& setup, bool waits,
                                 const theme::Palette& p, Cx& cx) {
  const std::uint64_t card = sel::key(bead, ask);
  const std::string head = waits ? "in " + model::plain(yard_name) +
                                       ", when you approve, the yard applies the pack, takes the account, and grants "
                                       "the preset you pick, and nothing else:"
                                 : std::string("the setup this ask proposed:");
  const std::string summary = model::setup_summary(setup);
  kit::Node col = kit::div().flex_col().gap(kit::rems(0.25f));
  col.child(kit::div().flex_col().gap(kit::rems(0.25f)).bg(ink(p.rule)).rounded(CORNER).p(kit::rems(0.5f))
                .child(muted(head, p))
                .child(sel::text(sel::key(card, "summary", 0, summary), summary, selection)));
  for (std::size_t i = 0; i < setup.does.size(); ++i) {
    const std::string text = "the yard says: " + model::plain(setup.does[i]);
    col.child(sel::text(sel::key(card, "does", i, text), text, selection));
  }
  col.child(block_end({bead, ask}, carried_texts(setup.carried), setup.back, setup.back_by, p, cx));
  return col;
}

kit::Node Cabwright::decision_card(const model::DecisionDetail& detail, const model::DecisionAsk& a,
                                   const theme::Palette& p, kit::Window& window, Cx& cx) {
  const std::string& bead = detail.bead;
  const std::uint64_t n = a.ask;
  const std::uint64_t card = sel::key(bead, n);
  const bool approval = a.run || a.setup;
  // 1. How a decision here is confirmed, from the card's own weights.
  std::uint8_t kind = shown_yard().refused_approvals.count({bead, n}) ? Elsewhere
                      : a.weight.empty()                              ? Plain
                      : owner_can_confirm()                           ? Unlock
                                                                      : TypeBack;
  kit::Node c = kit::div().with_id(element_id("card", bead, n)).flex_col().gap(kit::rems(0.5f)).p(kit::rems(0.75f))
                    .rounded(CORNER).border(1).border_color(ink(p.rule));
  // 2. The weights.
  for (std::size_t i = 0; i < a.weight.size(); ++i) {
    const std::string w = model::weight_line(a.weight[i].class_, a.weight[i].line);
    c.child(kit::div().text_color(ink(p.accent_text)).child(sel::text(sel::key(card, "weight", i, w), w, selection)));
  }
  // 3, 4. The question, when it was asked and by whom.
  const std::string question = model::plain(a.question);
  kit::Node q = approval ? marked_question(card, element_id("run question", bead, n), question, a.asker)
                         : sel::text(sel::key(card, "question", 0, question), question, selection);
  c.child(kit::div().flex_row().items_start().justify_between().gap(kit::px(8))
              .child(kit::div().grow().shrink().min_w(kit::px(0)).child(std::move(q)))
              .child(muted(a.waits.empty() ? std::string() : "asked " + a.waits, p).flex_none()));
  c.child(muted("asked by " + model::plain(a.asker), p));
  // 5. The context.
  for (std::size_t i = 0; i < a.context.size(); ++i) {
    const std::string line = model::plain(a.context[i]);
    c.child(approval ? marked_asker_line(card, "context", i, element_id("run context", bead, n, i), line, a.asker)
                     : sel::text(sel::key(card, "context", i, line), line, selection));
  }
  // 6, 7. The bead's details, unfolded on demand.
  const std::string which = model::plain(bead) + " · ask " + std::to_string(n);
  c.child(kit::div().flex_row().gap(kit::px(12)).items_center()
              .child(muted(std::string(a.expanded ? "▾" : "▸") + " bead details (e)", p)
                         .with_id(element_id("expand", bead, n)).cursor(kit::Cursor::Pointer)
                         .on_click(clicks(cx, [bead, n](Cabwright& w, Cx& x) { w.expand_for(bead, n, x); })))
              .child(kit::div().text_size(kit::rems(SMALL)).text_color(ink(p.muted))
                         .child(sel::verbatim(sel::key(card, "ask", 0, which), which, selection))));
  if (a.expanded) c.child(expanded_body(card, detail.body, detail.notes, {}, detail.doc.empty() ? std::nullopt : std::optional<std::string>(detail.doc), p, cx));
  // 8, 9. The block of the ask's kind, and the options.
  const std::uint64_t current_choice = a.choice != 0 ? a.choice : a.recommend;
  auto options = [&] {
    bool recommended_drawn = false;
    for (const auto& o : a.options) {
      c.child(option_row(element_id("pick", bead, n, o.number), o.number == current_choice,
                         o.number == current_choice, o, p)
                  .on_click(clicks(cx, [bead, n, k = o.number](Cabwright& w, Cx& x) { w.pick_for(bead, n, k, x); })));
      if (o.number == a.recommend) {
        c.child(muted(recommended_line(a.why), p));
        recommended_drawn = true;
      }
    }
    if (a.recommend != 0 && !recommended_drawn) c.child(muted(recommended_line(a.why), p));
  };
  if (a.secret) {
    c.child(secret_lines(bead, n, *a.secret, p));
  } else if (a.run) {
    c.child(run_block(bead, n, *a.run, true, p, cx));
  } else if (a.setup) {
    c.child(setup_block(bead, n, *a.setup, true, p, cx));
    c.child(setup_candidates(bead, n, a.setup->candidates, a.account, p, cx));
    if (!a.options.empty()) options();
  } else if (!a.options.empty()) {
    options();
  } else {
    c.child(kit::text("words wanted").weight(600));
  }
  // 10. Another ask of the bead ends with the link that makes it current.
  if (!a.current) {
    c.child(kit::text("decide this one").with_id(element_id("current", bead, n)).text_color(ink(p.accent_text))
                .cursor(kit::Cursor::Pointer)
                .on_click(clicks(cx, [bead, n](Cabwright& w, Cx& x) { w.select_ask(bead, n, x); })));
    return c;
  }
  // 11. The elsewhere and type-back lines.
  if (kind == Elsewhere) {
    if (a.setup) {
      c.child(approve_elsewhere_lines(bead, n, model::setup_approve_command(bead, n, *a.setup), p));
    } else if (a.run) {
      c.child(approve_elsewhere_lines(bead, n, answer_command(bead, n, "--approve"), p));
    } else if (a.secret) {
      c.child(approve_elsewhere_lines(bead, n, answer_command(bead, n, "--secret"), p));
    }
  } else if (kind == TypeBack) {
    c.child(typeback_lines(n, a.secret ? "give" : a.identity ? "pick" : "approve", p, window));
  }
  // 12. The line to type into.
  const bool being_declined = declining == model::AskKey{bead, n};
  const bool secret = (a.secret || a.setup) && !being_declined && kind != Elsewhere;
  const bool hidden_line = !being_declined && ((a.run && !a.setup) || kind == Elsewhere);
  if (!hidden_line) {
    const auto& line = secret ? decisions.secret_line : words;
    kit::Node row = kit::div().with_id(element_id(secret ? "secret box" : "words box", bead, n)).flex_row()
                        .items_center().gap(kit::px(8)).bg(ink(p.rule)).rounded(CORNER).padding_x(kit::px(8))
                        .padding_y(kit::px(6));
    if (secret && a.setup) row.key_context("CabwrightSetupSecret");
    focus_on_press(row, line);
    row.child(kit::div().grow().shrink().min_w(kit::px(0))
                  .child(input::view(line, window, {.id = secret ? "secret line" : "words line"})));
    if (secret) row.child(show_button(element_id("show", bead, n), decisions.secret_shown, p, cx));
    c.child(std::move(row));
  }
  // 13. The files dropped on this card.
  const auto& files = card_files(bead, n);
  if (!files.empty()) {
    kit::Node chips = kit::div().flex_row().flex_wrap().gap(kit::px(6));
    for (const auto& f : files) chips.child(attachment(f, p, cx));
    c.child(std::move(chips));
    for (const auto& r : draft::reasons(files)) c.child(kit::text("! " + r).text_color(ink(p.alarm)));
  }
  // 14. The kept refusal.
  if (auto it = shown_yard().refusals.find({bead, n}); it != shown_yard().refusals.end()) {
    c.child(kit::text("! " + it->second).text_color(ink(p.alarm)));
  }
  // 15. The buttons.
  const bool answers = answering();
  // An answer, gift or note on its way leaves the ask alone until its result is back.
  const bool sendable = answers && !deciding(bead, n);
  kit::Node buttons = kit::div().flex_row().flex_wrap().items_center().gap(kit::px(8));
  if (!a.secret && !approval) {
    const model::CardOption* chosen = nullptr;
    for (const auto& o : a.options) {
      if (o.number == current_choice) chosen = &o;
    }
    if (chosen != nullptr) {
      buttons.child(send_button(element_id("send", bead, n),
                                "Answer: " + std::to_string(chosen->number) + " · " + chosen->label + " ↵", sendable,
                                p, cx));
    } else if (a.choice == 0 && (a.options.empty() || (a.recommend == 0 && !model::foreign_bead(bead)))) {
      buttons.child(send_button(element_id("send", bead, n), a.options.empty() ? "Answer ↵" : "Send ↵",
                                sendable && !words.read().empty(), p, cx));
    }
  } else if (a.secret && kind != Elsewhere && giving()) {
    buttons.child(send_button(element_id("give", bead, n),
                              give_label(a.secret->env, decisions.secret_values.size(), kind == Unlock),
                              sendable && !decisions.secret_line.read().empty(), p, cx));
  }
  if (approval && kind != Elsewhere) {
    buttons.child(approve_button(element_id("approve", bead, n), yard_name, kind == Unlock,
                                 answers && !shown_yard().approving, p, cx));
  }
  if (!answers) buttons.child(muted("sends when the yard answers", p));
  const std::optional<std::string> unreachable =
      shown_yard().model ? shown_yard().model->unwritable(a.asker) : std::nullopt;
  if (unreachable) {
    buttons.child(muted(model::plain(*unreachable), p).with_id(element_id("ask unreachable", bead, n)));
  } else {
    buttons.child(ui::small_button("Ask about this (a)", p).with_id(element_id("ask", bead, n))
                      .on_click([weak = cx.weak()](const kit::ClickEvent&, kit::Window& win, kit::App&) {
                        weak.update([&](Cabwright& w, Cx& x) { w.ask_about_now(win, x); });
                      }));
  }
  buttons.child(ui::small_button("Later (x)", p).with_id(element_id("later", bead, n))
                    .on_click(clicks(cx, [](Cabwright& w, Cx& x) { w.later_now(x); })));
  kit::Node decline = ui::small_button("Decline (d)", p).with_id(element_id("decline", bead, n))
                          .on_click(clicks(cx, [](Cabwright& w, Cx& x) { w.decline_now(x); }));
  if (!a.run) decline.tooltip(rail::tip("Say no to all options. The asker finds another way."));
  buttons.child(std::move(decline));
  c.child(std::move(buttons));
  // 16. The foot line.
  const bool ask_about = !unreachable;
  std::string hint = a.secret ? secret_keys(bead, n, kind, ask_about)
                     : a.run  ? run_keys(kind, ask_about)
                     : a.setup ? setup_keys(bead, n, *a.setup, kind, ask_about)
                               : std::string();
  c.child(hint_foot(hint, "keys hint card", p, cx));
  return c;
}

}  // namespace window
