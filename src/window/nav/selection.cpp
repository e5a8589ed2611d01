// Moving through the shown yard's rows: a step through the mode's list, a row selected,
// and what follows a change of row: the voice session, the text selection and the words
// typed for the row left and the row reached.
#include "kit/window.h"
#include "window/cabwright.h"

namespace window {

namespace {

using S = model::Selected;

}  // namespace

void Cabwright::focus_after_move(kit::Window& window) {
  if (shown_yard().model && shown_yard().model->selected && shown_yard().model->selected->is<S::Conversation>()) {
    window.focus(words.read().focus);
  } else {
    window.focus(focus);
  }
}

void Cabwright::step(std::int64_t by, kit::Window& window, Cx& cx) {
  if (layers.feedback) {
    if (layers.feedback->sent) return;
    const bool on_message = layers.feedback->message.read().focus.is_focused(window);
    window.focus((on_message ? layers.feedback->email : layers.feedback->message).read().focus);
    return;
  }
  settings_open = false;
  const model::Mode mode = settings.mode_of(yard_name);
  if (!shown_yard().model) {
    window.focus(focus);
    return;
  }
  change(cx, [mode, by, z = &zone()](model::Model& m) { return m.step_in(mode, by, z); });
  view.reveal_selected = true;
  focus_after_move(window);
}

void Cabwright::select(const model::Selected& row, Cx& cx) {
  settings_open = false;
  kit::Window* window = cx.app().window(window_handle);
  if (!shown_yard().model) {
    if (window) window->focus(focus);
    return;
  }
  change(cx, [row](model::Model& m) { return m.select(row); });
  if (window) focus_after_move(*window);
}

void Cabwright::turned(const std::optional<model::Selected>& before, Cx& cx) {
  const std::optional<S> now_sel = shown_yard().model ? shown_yard().model->selected : std::nullopt;
  if (voice_talk && !(now_sel && now_sel->is<S::Conversation>() &&
                      now_sel->as<S::Conversation>()->name == voice_talk->party)) {
    end_voice(cx);
  }
  // The first selection after none keeps nothing: a first read has brought its words back.
  if (!before || before == now_sel) return;
  voice_refusal.reset();
  selection.update([](sel::Selection& s, kit::Context<sel::Selection>& sx) { s.clear(sx); });
  declining.reset();
  // The secret values typed belong to the ask they were typed for.
  forget_typed_secret();
  keep_typed(before);
  std::string kept = typed_for(now_sel);
  words.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(kept), lx); });
}

void Cabwright::keep_typed(const std::optional<model::Selected>& row) {
  if (!row) return;
  const std::string text = words.read().value();
  if (const auto* c = row->as<S::Conversation>()) {
    drafts.yard = yard_name;
    drafts.entry(c->name).text = text;
  } else if (const auto* d = row->as<S::Decided>()) {
    shown_yard().typed[{d->bead, d->ask}] = text;
  } else if (const auto* d = row->as<S::Decision>(); d && shown_yard().model) {
    if (auto ask = shown_yard().model->current_for(d->bead)) shown_yard().typed[{d->bead, *ask}] = text;
  }
}

std::string Cabwright::typed_for(const std::optional<model::Selected>& row) {
  if (!row) return {};
  auto take = [&](const model::AskKey& k) {
    auto it = shown_yard().typed.find(k);
    if (it == shown_yard().typed.end()) return std::string();
    std::string t = std::move(it->second);
    shown_yard().typed.erase(it);
    return t;
  };
  if (const auto* c = row->as<S::Conversation>()) {
    drafts.yard = yard_name;
    return std::exchange(drafts.entry(c->name).text, {});
  }
  if (const auto* d = row->as<S::Decided>()) return take({d->bead, d->ask});
  if (const auto* d = row->as<S::Decision>(); d && shown_yard().model) {
    if (auto ask = shown_yard().model->current_for(d->bead)) return take({d->bead, *ask});
  }
  return {};
}

}  // namespace window
