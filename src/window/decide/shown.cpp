// What the shown ask is and asks for, how a decision on it is confirmed, and the marks each
// yard keeps for its decisions.
#include <algorithm>

#include "unlock/polkit.h"
#include "window/ask/words.h"
#include "window/cabwright.h"
#include "window/decide/roads.h"

namespace window {

using S = model::Selected;

std::optional<model::AskKey> Cabwright::shown_ask() const {
  if (!shown_yard().model || !shown_yard().model->selected) return std::nullopt;
  if (const auto* d = shown_yard().model->selected->as<S::Decided>()) return model::AskKey{d->bead, d->ask};
  if (const auto* d = shown_yard().model->selected->as<S::Decision>()) {
    if (auto ask = shown_yard().model->current_for(d->bead)) return model::AskKey{d->bead, *ask};
  }
  return std::nullopt;
}

std::optional<api::Run> Cabwright::approvable() const {
  auto ask = shown_ask();
  return ask ? shown_yard().model->approving(ask->first, ask->second) : std::nullopt;
}

std::optional<api::Setup> Cabwright::setup_approvable() const {
  auto ask = shown_ask();
  return ask ? shown_yard().model->setup_approving(ask->first, ask->second) : std::nullopt;
}

std::optional<std::pair<std::vector<std::string>, std::string>> Cabwright::setup_account() const {
  auto setup = setup_approvable();
  if (!setup) return std::nullopt;
  return std::pair{setup->missing.empty() ? setup->account : setup->missing, setup->pack};
}

std::optional<api::Secret> Cabwright::giving() const {
  auto ask = shown_ask();
  return ask ? shown_yard().model->giving(ask->first, ask->second) : std::nullopt;
}

bool Cabwright::deciding(const std::string& bead, std::uint64_t ask) const {
  return decisions.in_flight.count({shown_yard().key, bead, ask}) > 0;
}

std::uint8_t Cabwright::card_approval(const std::string& bead, std::uint64_t ask) const {
  if (shown_yard().refused_approvals.count({bead, ask}) > 0) return ask::Elsewhere;
  bool weighty = false;
  if (shown_yard().model) {
    auto open = std::find_if(shown_yard().model->open_asks.begin(), shown_yard().model->open_asks.end(),
                             [&](const api::OpenAsk& a) { return a.bead == bead && a.ask == ask; });
    if (open != shown_yard().model->open_asks.end()) {
      weighty = !open->weight.empty();
    } else {
      auto decided = std::find_if(shown_yard().model->decided.begin(), shown_yard().model->decided.end(),
                                  [&](const api::DecidedAsk& a) { return a.bead == bead && a.ask == ask; });
      weighty = decided != shown_yard().model->decided.end() && !decided->weight.empty();
    }
  }
  if (!weighty) return ask::Plain;
  return owner_can_confirm() ? ask::Unlock : ask::TypeBack;
}

bool Cabwright::typeback_ok(std::uint64_t ask) const {
  return model::trim(decisions.typeback_line.read().value()) == std::to_string(ask);
}

namespace {

kit::Async<> confirming(kit::Receiver<bool> answer, kit::Weak<Cabwright> weak, Cabwright::Confirmed step) {
  // A channel closed without an answer is no confirmation.
  const bool confirmed = (co_await answer.recv()).value_or(false);
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) { step(w, confirmed, cx); });
}

}  // namespace

void Cabwright::unlock_then(std::uint64_t, std::string reason, Cx& cx, Confirmed step) {
  const std::string shown_reason = decide::prompt_reason(reason);
  auto answer = decisions.owner_confirm ? decisions.owner_confirm(shown_reason) : unlock::evaluate(shown_reason);
  cx.spawn(confirming(std::move(answer), cx.weak(), std::move(step))).detach();
}

void Cabwright::clear_approving_in(std::uint64_t yard_key) {
  if (auto* y = find_yard(yard_key)) y->second.approving.reset();
}

void Cabwright::refused_in(std::uint64_t yard_key, const model::AskKey& ask, std::string text, Cx& cx) {
  if (auto* y = find_yard(yard_key)) y->second.refusals[ask] = std::move(text);
  cx.notify();
}

const std::vector<draft::Attachment>& Cabwright::card_files(const std::string& bead, std::uint64_t ask) const {
  static const std::vector<draft::Attachment> none;
  auto it = shown_yard().attached.find({bead, ask});
  return it == shown_yard().attached.end() ? none : it->second;
}

std::uint64_t Cabwright::attach_file(const std::string& bead, std::uint64_t ask, draft::Found found, Cx& cx) {
  const std::uint64_t id = drafts.next_id();
  shown_yard().attached[{bead, ask}].push_back(draft::Attachment::of(id, std::move(found)));
  cx.notify();
  return id;
}

}  // namespace window
