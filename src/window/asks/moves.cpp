// Moving over asks without deciding: the card in view, choosing and picking options,
// unfolding, the decided history's flag and chip, another ask made current, turning to the
// asker, and the focus moves of "i" and "/".
#include <algorithm>

#include "kit/window.h"
#include "model/text.h"
#include "window/ask/words.h"
#include "draft/drafts.h"
#include "window/asks/pieces.h"
#include "window/cabwright.h"

namespace window {

namespace {

using S = model::Selected;

model::Effects none() { return {}; }

}  // namespace

void Cabwright::pick_for(const std::string& bead, std::uint64_t ask, std::uint64_t n, Cx& cx) {
  if (!shown_yard().model || shown_yard().model->current_for(bead) != ask) select_ask(bead, ask, cx);
  pick(n, cx);
}

void Cabwright::toggle_decided(Cx& cx) {
  change(cx, [](model::Model& m) {
    m.show_decided = !m.show_decided;
    return none();
  });
}

void Cabwright::choose_chip(model::DecidedChip chip, Cx& cx) {
  change(cx, [chip](model::Model& m) {
    m.decided_chip = chip;
    return none();
  });
}

void Cabwright::select_ask(const std::string& bead, std::uint64_t ask, Cx& cx) {
  state::Yard& y = shown_yard();
  if (y.model) {
    const std::optional<std::uint64_t> was = y.model->current_for(bead);
    if (was == ask) return;
    if (was) y.typed[{bead, *was}] = words.read().value();
  }
  change(cx, [&](model::Model& m) {
    m.select_ask(bead, ask);
    return none();
  });
  std::string kept;
  if (auto it = shown_yard().typed.find({bead, ask}); it != shown_yard().typed.end()) {
    kept = std::move(it->second);
    shown_yard().typed.erase(it);
  }
  words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(kept), lx); });
  declining.reset();
  shown(cx);
}

void Cabwright::expand_for(const std::string& bead, std::uint64_t ask, Cx& cx) {
  change(cx, [&](model::Model& m) {
    m.toggle_expand(bead, ask);
    return none();
  });
}

void Cabwright::texts_for(const std::string& bead, std::uint64_t ask, Cx& cx) {
  change(cx, [&](model::Model& m) {
    m.toggle_texts(bead, ask);
    return none();
  });
}

void Cabwright::ask_about_now(kit::Window&, Cx& cx) {
  if (settings_open || !shown_yard().model || !shown_yard().model->selected) return;
  const auto* decision = shown_yard().model->selected->as<S::Decision>();
  if (decision == nullptr) return;
  const std::string bead = decision->bead;
  auto current = shown_yard().model->current_for(bead);
  if (!current) return;
  auto detail = shown_yard().model->decision_detail(bead, now());
  if (!detail) return;
  const model::DecisionAsk* a = nullptr;
  for (const auto& x : detail->asks) {
    if (x.ask == *current) a = &x;
  }
  if (a == nullptr) return;
  if (auto why = shown_yard().model->unwritable(a->asker)) {
    notice(model::plain(*why), cx);
    return;
  }
  const std::string row = shown_yard().model->row_of(a->asker).value_or(a->asker);
  const std::string reference = draft::ask_reference(bead, a->question);
  drafts.yard = yard_name;
  auto [text, caret] = draft::prepend_reference(std::exchange(drafts.entry(row).text, {}), reference);
  drafts.entry(row).text = std::move(text);
  set_mode(model::Mode::Chat, cx);
  select(S::Conversation{row}, cx);
  words.update([caret = caret](input::Line& l, kit::Context<input::Line>& lx) { l.move_cursor_to(caret, lx); });
}

void Cabwright::focus_filter(kit::Window& window, Cx& cx) {
  if (settings.mode_of(yard_name) != model::Mode::Decisions) return;
  if (!shown_yard().model || shown_yard().model->decided.empty()) return;
  change(cx, [](model::Model& m) {
    m.show_decided = true;
    return none();
  });
  // The column builds only the rows in view: the filter is brought into it.
  view.list_scroll.scroll_to_item(ask::filter_item(*shown_yard().model, now()));
  window.focus(decisions.decided_filter.read().focus);
}

void Cabwright::focus_words(kit::Window& window, Cx&) {
  if (settings_open || layers.feedback || !shown_yard().model || !shown_yard().model->selected) return;
  auto shown_card = shown_ask();
  if (!shown_card) return;
  const auto& [bead, ask] = *shown_card;
  if (shown_yard().model->taken_back(bead, ask)) return;
  if (!declining && card_approval(bead, ask) == ask::TypeBack && !typeback_ok(ask)) {
    window.focus(decisions.typeback_line.read().focus);
    return;
  }
  if (shown_yard().model->run(bead, ask) != nullptr) {
    if (!declining) return;
  } else if (!declining && card_approval(bead, ask) == ask::Elsewhere) {
    return;
  }
  const bool secret = !declining && (giving() || setup_approvable());
  window.focus((secret ? decisions.secret_line : words).read().focus);
}

void Cabwright::set_secret_shown(bool on, Cx&) {
  decisions.secret_shown = on;
  decisions.secret_line.update([on](input::Line& l, kit::Context<input::Line>& lx) { l.set_revealed(on, lx); });
}

bool Cabwright::current_options_empty() const {
  if (!shown_yard().model || !shown_yard().model->selected) return false;
  if (const auto* d = shown_yard().model->selected->as<S::Decision>()) {
    auto detail = shown_yard().model->decision_detail(d->bead, now());
    if (!detail) return false;
    for (const auto& a : detail->asks) {
      if (a.current) return a.options.empty();
    }
    return false;
  }
  if (const auto* d = shown_yard().model->selected->as<S::Decided>()) {
    auto detail = shown_yard().model->decided_detail(d->bead, d->ask, zone());
    return detail && detail->options.empty();
  }
  return false;
}

}  // namespace window
