// Opening the listed yards, leaving the shown one, a yard removed by its owner, and
// finding an open yard by its key.
#include <algorithm>
#include <utility>

#include "window/cabwright.h"

namespace window {

namespace {

bool listed(const settings::Settings& s, const std::string& name) {
  return std::any_of(s.yards.begin(), s.yards.end(), [&](const settings::Yard& y) { return y.name == name; });
}

}  // namespace

void Cabwright::reopen_anew(std::optional<std::string> select, Cx& cx) {
  const bool open_now = key != 0;
  auto open = [&](const std::string& name, std::optional<settings::Yard> entry) {
    if (held.count(name) || (open_now && name == yard_name)) return;
    auto opened = env.open(settings.opening(name), settings_file);
    if (opened) opened = api::Client(opened->way(), means.times.client);
    held.insert_or_assign(name, begin(name, std::move(entry), std::move(opened), cx));
  };
  std::string target;
  if (env.yard) {
    target = *env.yard;
    open(target, std::nullopt);
  } else {
    for (const auto& y : settings.yards) open(y.name, y);
    target = select.value_or(listed(settings, settings.open) ? settings.open : settings.yards.front().name);
  }
  if (!(open_now && target == yard_name)) {
    leave_yard(cx);
    auto it = held.find(target);
    if (it != held.end()) {
      state::Held h = std::move(it->second);
      held.erase(it);
      yard_name = target;
      put(std::move(h));
    }
  }
  drafts.yard = yard_name;
  retarget_addresses(cx);
  agents_reset(cx);
  reset_telemetry();
  // SEAM: the place and mode of the shown yard are set up, and the switcher reset and
  // refreshed, with yard management.
  refresh_switch(cx);
  cx.notify();
}

void Cabwright::leave_yard(Cx& cx) {
  if (key == 0 && yard_name.empty()) return;
  end_voice(cx);
  voice_refusal.reset();
  state::Place& place = places[yard_name];
  place.central = std::max(0.0f, -board_scroll.offset().y);
  // The board's views and folds come back with the yard (`Model::back_to`).
  if (model) place.flags = {model->show_decided, model->show_quiet, model->departures};
  state::Held h;
  h.key = key;
  h.yard = std::exchange(yard, std::nullopt);
  h.client = std::exchange(client, std::nullopt);
  h.receiving = std::exchange(receiving, std::nullopt);
  h.follow = std::exchange(follow, std::nullopt);
  h.model = std::exchange(model, std::nullopt);
  h.trouble = std::exchange(trouble, std::nullopt);
  h.trouble_kind = std::exchange(trouble_kind, state::NoTrouble);
  h.me = std::exchange(me, std::nullopt);
  h.approving = std::exchange(approving, std::nullopt);
  h.refused_approvals = std::exchange(refused_approvals, {});
  h.refusals = std::exchange(refusals, {});
  h.returns = std::exchange(returns, 0);
  h.next_return = std::exchange(next_return, std::nullopt);
  h.react_unsupported = std::exchange(react_unsupported, false);
  // A result of the left yard is routed to it by this key; the shown fields keep none.
  key = 0;
  ++leave_count;
  // Image reads and drops of the left yard are dropped when they come back.
  picture_cache.clear();
  image_full.reset();
  answered_while_adding = false;
  const bool keep = env.yard ? yard_name == *env.yard : listed(settings, yard_name);
  if (keep) held.insert_or_assign(yard_name, std::move(h));
  yard_name.clear();
  (void)cx;
}

void Cabwright::yard_removed(const std::string& name, Cx& cx) {
  if (env.yard) return;
  auto entry = settings.yard(name);
  if (!entry || !entry->is_hosted()) return;
  auto member = entry->member();
  if (!member) return;
  settings::Settings next = settings;
  std::erase_if(next.yards, [&](const settings::Yard& y) { return y.name == name; });
  if (next.yards.empty()) next.yards.push_back(settings::Yard::near("this machine", ""));
  if (next.open == name) next.open.clear();
  set(std::move(next), cx);
  status_words.erase(name);
  places.erase(name);
  burst.forget(name);
  // Dropping the held state stops its thread; the receiving task that may be running this
  // goes once its step is over.
  held.erase(name);
  const bool shown_yard = name == yard_name;
  if (shown_yard) {
    leave_yard(cx);
    reopen_anew(std::nullopt, cx);
  }
  notice(member->owner + " removed your access to " + member->yard + ".", cx);
}

bool Cabwright::reconnecting() const {
  return trouble && trouble_kind == state::Retried && model && !answered_while_adding;
}

bool Cabwright::away() const {
  return trouble && (!model || trouble_kind == state::NotLetIn || trouble_kind == state::SignedOut ||
                     answered_while_adding);
}

std::pair<const std::string, state::Held>* Cabwright::held_of(std::uint64_t yard_key) {
  if (yard_key == 0 || yard_key == key) return nullptr;
  for (auto& entry : held) {
    if (entry.second.key == yard_key) return &entry;
  }
  return nullptr;
}

model::Model* Cabwright::model_of(std::uint64_t yard_key) {
  if (yard_key != 0 && yard_key == key) return model ? &*model : nullptr;
  auto* h = held_of(yard_key);
  return h != nullptr && h->second.model ? &*h->second.model : nullptr;
}

const api::Client* Cabwright::client_of(std::uint64_t yard_key) const {
  if (yard_key != 0 && yard_key == key) return client ? &*client : nullptr;
  for (const auto& [name, h] : held) {
    if (h.key == yard_key && yard_key != 0) return h.client ? &*h.client : nullptr;
  }
  return nullptr;
}

std::string Cabwright::user_of(std::uint64_t yard_key) const {
  if (yard_key == key) return model ? model->who : std::string();
  for (const auto& [name, h] : held) {
    if (h.key == yard_key) return h.model ? h.model->who : std::string();
  }
  return {};
}

}  // namespace window
