// The three lines of the talk pane brought into line with what is shown, after every change:
// the words line's placeholder, the secret and type-back lines made ready afresh for each
// card, the focus taken off a line the card does not use, and the secret line's placeholder.
#include "kit/window.h"
#include "unlock/polkit.h"
#include "window/ask/words.h"
#include "window/cabwright.h"

namespace window {

namespace {

using S = model::Selected;

template <class Api>
const Api* find_ask(const std::vector<Api>& list, const model::AskKey& k) {
  for (const auto& a : list) {
    if (a.bead == k.first && a.ask == k.second) return &a;
  }
  return nullptr;
}

}  // namespace

bool Cabwright::owner_can_confirm() const {
  return decisions.owner_offered ? decisions.owner_offered() : unlock::offered();
}

void Cabwright::shown(Cx& cx) {
  const std::optional<model::AskKey> card_now = shown_ask();
  // 1. The words line's placeholder.
  std::string placeholder;
  if (shown_yard().model && shown_yard().model->selected) {
    const S& sel = *shown_yard().model->selected;
    if (const auto* c = sel.as<S::Conversation>()) {
      const auto target = shown_yard().model->target();
      const auto* linked = target ? target->as<model::Target::Linked>() : nullptr;
      // Names come from the yard: filtered like every yard text that is drawn.
      placeholder = shown_yard().model->reading() ? "Reading " + model::plain(c->name)
                    : linked ? "Write to " + model::plain(linked->name) + "@" + model::plain(linked->yard)
                             : "Write to " + model::plain(c->name);
    } else if (sel.is<S::Decided>()) {
      placeholder = "Words with the pick";
    } else if (const auto* d = sel.as<S::Decision>()) {
      const auto current = shown_yard().model->current_for(d->bead);
      if (current && declining == model::AskKey{d->bead, *current}) {
        placeholder = "Why decline? Enter sends, esc leaves";
      } else if (current_options_empty()) {
        placeholder = "Words wanted: Enter sends the answer (i)";
      } else if (current && model::foreign_bead(d->bead)) {
        placeholder = "Words with the pick (i)";
      } else {
        placeholder = "Words with the pick, or alone as a note (i)";
      }
    }
  }
  words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_placeholder(placeholder, lx); });
  // 2. The secret line starts empty and masked for every card of every yard.
  std::optional<std::pair<model::AskKey, std::uint64_t>> mark;
  if (card_now) mark = std::pair{*card_now, shown_yard().key};
  if (mark != decisions.secret_for) {
    forget_typed_secret();
    decisions.secret_for = mark;
    set_secret_shown(false, cx);
  }
  // 3. The type-back line starts empty for every card of every yard.
  if (mark != decisions.typeback_for) {
    decisions.typeback_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
    decisions.typeback_for = mark;
  }
  // 4, 5. The focus leaves a line the card does not use, once the change is drawn.
  auto release = [&](const kit::Entity<input::Line>& line) {
    kit::App& app = cx.app();
    cx.defer([&app, handle = window_handle, held = line.read().focus, own = focus] {
      if (auto* win = app.window(handle); win != nullptr && held.is_focused(*win)) win->focus(own);
    });
  };
  if (card_now && !settings_open) {
    const auto* open = find_ask(shown_yard().model->open_asks, *card_now);
    const auto* decided = open ? nullptr : find_ask(shown_yard().model->decided, *card_now);
    const bool secret = open ? open->secret.has_value() : decided && decided->secret.has_value();
    const bool approval = open ? (open->run || open->setup) : decided && (decided->run || decided->setup);
    if (secret || shown_yard().model->taken_back(card_now->first, card_now->second) ||
        (approval && declining != card_now)) {
      release(words);
    }
  }
  if (!(card_now && !settings_open && card_approval(card_now->first, card_now->second) == ask::TypeBack)) {
    release(decisions.typeback_line);
  }
  // 6. The secret line's placeholder names the value wanted next.
  const std::size_t k = decisions.secret_values.size();
  auto counter = [k](std::size_t n) {
    return n >= 2 ? " (" + std::to_string(k + 1) + " of " + std::to_string(n) + ")" : std::string();
  };
  std::string secret_placeholder;
  if (auto g = giving()) {
    const std::size_t n = g->env.size();
    secret_placeholder = model::plain(k < n ? g->env[k] : std::string()) + " for the source " +
                         model::plain(g->source) + counter(n);
  } else if (auto account = setup_account()) {
    const auto& [names, pack] = *account;
    secret_placeholder = k < names.size() ? model::plain(names[k]) + " for the setup of " + model::plain(pack) +
                                                counter(names.size())
                                          : "typed — " + std::string(ask::APPROVE_KEY) + " approves";
  }
  decisions.secret_line.update(
      [&](input::Line& l, kit::Context<input::Line>& lx) { l.set_placeholder(secret_placeholder, lx); });
}

}  // namespace window
