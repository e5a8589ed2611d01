// The card of a decided ask: what was asked, how it was decided and what ran; and, while the
// yard still takes it, the place to change the pick, send other words, give a secret put
// aside or approve a run or setup put aside.
#include "input/view.h"
#include "kit/window.h"
#include "model/lines.h"
#include "model/text.h"
#include "model/words.h"
#include "select/text.h"
#include "window/ask/words.h"
#include "window/asks/pieces.h"
#include "window/ui/ui.h"
#include "window/yards/marks.h"
#include "window/yards/look.h"

namespace window {

namespace {

using namespace ask;

// The yard's mark, as the switcher colours it.
kit::Color yard_mark(std::string_view name, bool dark) {
  return yards::ink(theme::rgb(yards::mark_colour(name, dark)));
}

}  // namespace

kit::Node Cabwright::talk_decided(const model::Model& m, const std::string& bead, std::uint64_t n,
                                  const theme::Palette& p, kit::Window& window, Cx& cx) {
  auto found = m.decided_detail(bead, n, zone());
  if (!found) return muted("It is gone from the decided.", p, 1).with_id("decided gone");
  const model::DecidedDetail& d = *found;
  const std::uint64_t card = sel::key(bead, n);
  const bool answers = answering();
  kit::Node c = kit::div().flex_col().gap(kit::rems(0.5f)).grow().min_h(kit::px(0)).p(kit::rems(0.75f));
  if (!answers) {
    if (auto strip = reconnect_strip(p)) c.child(std::move(*strip));
  }
  // 3. The head.
  c.child(kit::div().flex_col().gap(kit::px(2))
              .child(kit::text(model::plain(d.title)))
              .child(kit::div().flex_row().items_center().gap(kit::px(6))
                         .child(kit::div().size(kit::px(8)).rounded_full().bg(yard_mark(yard_name, p.dark)))
                         .child(muted(model::plain(yard_name) + " · " + model::plain(bead) + " · ask " +
                                          std::to_string(n),
                                      p))));
  // 4. The body.
  kit::Node body = kit::div().with_id("decided").flex_col().gap(kit::rems(0.5f)).grow().shrink().min_h(kit::px(0))
                       .overflow_y_scroll().track_scroll(view.talk_scroll);
  for (std::size_t i = 0; i < d.weight.size(); ++i) {
    const std::string w = model::weight_line(d.weight[i].class_, d.weight[i].line);
    body.child(kit::div().text_color(ink(p.accent_text)).child(sel::text(sel::key(card, "weight", i, w), w, selection)));
  }
  const bool approval = d.run || d.setup;
  const std::string question = model::plain(d.question);
  body.child(approval ? marked_question(card, element_id("run decided question", bead, n), question, d.asker)
                      : sel::text(sel::key(card, "question", 0, question), question, selection));
  body.child(kit::text(model::plain(d.outcome)));
  if (d.ran && d.ran->result != api::TO_BE_CARRIED_OUT) {
    if (const std::string r = model::plain(d.ran->result); !r.empty()) body.child(kit::text(r));
  }
  if (m.beads.find(bead) == m.beads.end()) {
    body.child(muted("Reading the bead.", p, 1));
    c.child(std::move(body));
    if (!m.notice.empty()) c.child(kit::text("! " + model::plain(m.notice)).text_color(ink(p.alarm)));
    return c;
  }
  for (std::size_t i = 0; i < d.context.size(); ++i) {
    const std::string line = model::plain(d.context[i]);
    body.child(approval ? marked_asker_line(card, "context", i, element_id("run decided context", bead, n, i), line,
                                            d.asker)
                        : sel::text(sel::key(card, "context", i, line), line, selection));
  }
  const std::uint8_t kind = card_approval(bead, n);
  const bool taken_back = d.state == api::TAKEN_BACK;
  const bool elsewhere = kind == Elsewhere;
  const auto run_waits = m.approving(bead, n);
  const auto setup_waits = m.setup_approving(bead, n);
  const auto secret_open = m.giving(bead, n);
  // 12. The options.
  if (!d.options.empty() && !taken_back && (!d.setup || setup_waits)) {
    for (const auto& o : d.options) {
      kit::Node r = kit::div().with_id(element_id("pick", bead, n, o.number)).rounded(CORNER).padding_x(kit::px(8))
                        .padding_y(kit::px(4)).cursor(kit::Cursor::Pointer)
                        .on_click(clicks(cx, [k = o.number](Cabwright& w, Cx& x) { w.pick(k, x); }))
                        .child(kit::text(option_line(o.number == d.option, o)));
      if (o.number == d.option) r.text_color(ink(p.accent_text));
      if (o.number == d.choice) {
        r.bg(ink(p.selected));
      } else {
        r.hover([h = ink(p.hover)](kit::Style& s) { s.background = h; });
      }
      body.child(std::move(r));
      if (o.number == d.option && !d.words.empty()) body.child(kit::text(model::plain(d.words)));
    }
    if (d.recommend != 0) {
      body.child(muted("recommended: " + std::to_string(d.recommend) + ", " + model::plain(d.why), p));
    }
  }
  // 13, 14. The type-back field of a pick, the secret.
  if (kind == TypeBack && d.identity && !taken_back) body.child(typeback_lines(n, "pick", p, window));
  if (d.secret) {
    body.child(secret_lines(bead, n, *d.secret, p));
    if (secret_open) {
      if (kind == TypeBack) {
        body.child(typeback_lines(n, "give", p, window));
      } else if (elsewhere) {
        body.child(approve_elsewhere_lines(bead, n, answer_command(bead, n, "--secret"), p));
      }
    }
  }
  // 15, 16. The run and the setup.
  auto approve_row = [&] {
    body.child(kit::div().flex_row().child(approve_button(element_id("approve", bead, n), yard_name, kind == Unlock,
                                                          !shown_yard().approving && answers, p, cx)));
  };
  if (d.run) {
    body.child(run_block(bead, n, *d.run, run_waits.has_value(), p, cx));
    if (run_waits) {
      if (elsewhere) {
        body.child(approve_elsewhere_lines(bead, n, answer_command(bead, n, "--approve"), p));
      } else {
        if (kind == TypeBack) body.child(typeback_lines(n, "approve", p, window));
        approve_row();
      }
    }
  }
  if (d.setup) {
    body.child(setup_block(bead, n, *d.setup, setup_waits.has_value(), p, cx));
    if (setup_waits) {
      body.child(setup_candidates(bead, n, d.setup->candidates, d.account, p, cx));
      if (elsewhere) {
        body.child(approve_elsewhere_lines(bead, n, model::setup_approve_command(bead, n, *d.setup), p));
      } else {
        if (kind == TypeBack) body.child(typeback_lines(n, "approve", p, window));
        approve_row();
      }
    }
  }
  // 17. The line to type into.
  const bool setup_secret = setup_waits && !elsewhere;
  const bool masked = (d.secret && !elsewhere) || setup_secret;
  bool drawn = !elsewhere && !taken_back;
  if (drawn) {
    if (d.secret || d.run) {
      drawn = secret_open.has_value() || setup_secret;
    } else if (d.setup) {
      drawn = setup_secret;
    }
  }
  if (drawn) {
    const auto& line = masked ? decisions.secret_line : words;
    kit::Node row = kit::div().with_id(element_id(masked ? "secret box" : "words box", bead, n)).flex_row()
                        .items_center().gap(kit::px(8)).bg(ink(p.rule)).rounded(CORNER).padding_x(kit::px(8))
                        .padding_y(kit::px(6));
    if (setup_secret) row.key_context("CabwrightSetupSecret");
    focus_on_press(row, line);
    row.child(kit::div().grow().shrink().min_w(kit::px(0))
                  .child(input::view(line, window, {.id = masked ? "secret line" : "words line"})));
    if (masked) row.child(show_button(element_id("show", bead, n), decisions.secret_shown, p, cx));
    body.child(std::move(row));
  }
  // 18. The kept refusal.
  if (auto it = shown_yard().refusals.find({bead, n}); it != shown_yard().refusals.end()) {
    body.child(kit::text("! " + it->second).text_color(ink(p.alarm)));
  }
  // 19. The button.
  if (!taken_back) {
    std::optional<kit::Node> button;
    if (d.secret && secret_open && !elsewhere) {
      button = send_button(element_id("give", bead, n),
                           give_label(d.secret->env, decisions.secret_values.size(), kind == Unlock),
                           answers && !decisions.secret_line.read().empty(), p, cx);
    } else if (!d.secret && !approval && !d.options.empty()) {
      for (const auto& o : d.options) {
        if (o.number == d.choice) {
          button = send_button(element_id("send", bead, n), "Change to: " + std::to_string(o.number) + " · " + o.label,
                               answers, p, cx);
        }
      }
    } else if (!d.secret && !approval) {
      button = send_button(element_id("send", bead, n), "Send", answers && !words.read().empty(), p, cx);
    }
    const bool waits_here = !elsewhere && (run_waits || setup_waits);
    if (button) body.child(kit::div().flex_row().child(std::move(*button)));
    if (!answers && (button || waits_here)) body.child(muted("sends when the yard answers", p));
  }
  // 20. The foot line.
  std::string hint;
  if (d.secret) {
    if (secret_open) hint = secret_keys(bead, n, kind, false);
  } else if (d.run) {
    hint = run_keys(run_waits ? kind : Elsewhere, false);
  } else if (d.setup) {
    hint = setup_keys(bead, n, *d.setup, setup_waits ? kind : Elsewhere, false);
  } else {
    hint = decided_keys(d);
  }
  body.child(hint_foot(hint, "keys hint decided", p, cx));
  // 21, 22. The expand toggle, and the bead whole.
  body.child(muted(std::string(d.expanded ? "fold" : "expand") + " (e)", p).with_id(element_id("expand", bead, n))
                 .cursor(kit::Cursor::Pointer)
                 .on_click(clicks(cx, [bead, n](Cabwright& w, Cx& x) { w.expand_for(bead, n, x); })));
  if (d.expanded) body.child(expanded_body(card, d.body, d.notes, d.about, d.doc, p, cx));
  c.child(std::move(body));
  if (!m.notice.empty()) c.child(kit::text("! " + model::plain(m.notice)).text_color(ink(p.alarm)));
  return c;
}

}  // namespace window
