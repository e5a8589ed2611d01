// Approving the shown run or setup: the checks, the confirmation, the request for the yard
// it was made for, and its answer there.
#include "model/lines.h"
#include "model/words.h"
#include "unlock/reasons.h"
#include "window/cabwright.h"
#include "window/decide/roads.h"

namespace window {

namespace {

bool no_such_method(const api::Error& e) { return model::unknown_call(model::failure_of(e)); }

std::string not_typed_back(std::uint64_t ask) {
  return "ask " + std::to_string(ask) + "'s number was not typed back, so nothing was done";
}

// The approving mark of the yard the request goes to, set as the request starts; its
// failure text and notice go with it.
void mark_approving(Cabwright& w, std::uint64_t yard_key, const model::AskKey& which, Cabwright::Cx& cx) {
  if (yard_key == w.shown_yard().key) {
    w.declining.reset();
    w.shown_yard().approving = which;
    w.shown(cx);
    w.notice("", cx);
    w.shown_yard().refusals.erase(which);
  } else if (auto* h = w.find_yard(yard_key)) {
    h->second.approving = which;
    h->second.refusals.erase(which);
    w.notice_in(yard_key, "", cx);
  }
}

// The yard's program takes no approval from the window: the ask is approved elsewhere.
void elsewhere_in(Cabwright& w, std::uint64_t yard_key, const model::AskKey& which, Cabwright::Cx& cx) {
  if (auto* y = w.find_yard(yard_key)) y->second.refused_approvals.insert(which);
  w.notice_in(yard_key, "", cx);
}

}  // namespace

void Cabwright::approve(Cx& cx) {
  if (settings_open || layers.feedback || !shown_yard().model) return;
  auto sel = shown_ask();
  if (!sel) return;
  // Plain variables, not a structured binding: the lambdas below capture them.
  const std::string bead = sel->first;
  const std::uint64_t ask = sel->second;
  if (shown_yard().refused_approvals.count(*sel) || shown_yard().approving || !shown_yard().client || reconnecting())
    return;
  const std::uint8_t kind = card_approval(bead, ask);
  if (kind == 3) return;
  auto run = approvable();
  if (!run) {
    if (setup_approvable()) approve_setup(bead, ask, cx);
    return;
  }
  switch (kind) {
    case 0:
      send_approve_in(shown_yard().key, bead, ask, false, cx);
      return;
    case 2:
      if (!typeback_ok(ask)) {
        notice(not_typed_back(ask), cx);
        return;
      }
      decisions.typeback_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
      send_approve_in(shown_yard().key, bead, ask, true, cx);
      return;
    default: {
      const std::uint64_t k = shown_yard().key;
      mark_approving(*this, k, *sel, cx);
      unlock_then(k, unlock::approve_reason(run->line(), yard_name), cx,
                  [k, bead, ask](Cabwright& w, bool confirmed, Cx& cx) {
                    if (confirmed) {
                      w.send_approve_in(k, bead, ask, true, cx);
                    } else {
                      w.clear_approving_in(k);
                      w.shown(cx);
                    }
                  });
    }
  }
}

void Cabwright::send_approve_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, bool weighed,
                                Cx& cx) {
  // The mark is set only with a request that will clear it.
  if (client_of(yard_key) == nullptr) {
    clear_approving_in(yard_key);
    return;
  }
  const model::AskKey which{bead, ask};
  mark_approving(*this, yard_key, which, cx);
  ask_in(
      yard_key, cx,
      [bead, ask, weighed](const api::Client& c, const std::string& actor) {
        return c.approve_ask(bead, ask, actor, weighed);
      },
      [bead, ask, which](Cabwright& w, std::uint64_t k, util::Result<api::Approved, api::Error> r, Cx& cx) {
        w.clear_approving_in(k);
        if (r) {
          const std::string line = model::approved_line(*r);
          w.change_in(k, cx, [&](model::Model& m) { return m.approved(bead, ask, *r); });
          w.schedule_return_in(k, cx);
          w.notice_in(k, line, cx);
        } else if (no_such_method(r.error())) {
          elsewhere_in(w, k, which, cx);
        } else {
          w.refused_in(k, which, model::not_approved(r.error()), cx);
        }
        if (k == w.shown_yard().key) w.shown(cx);
      });
}

void Cabwright::approve_setup(const std::string& bead, std::uint64_t ask, Cx& cx) {
  const auto pick =
      shown_yard().model ? shown_yard().model->setup_pick(bead, ask) : std::pair<bool, std::uint64_t>{false, 0};
  const bool valid = pick.first;
  const std::uint64_t option = pick.second;
  if (!valid) {
    notice(!shown_yard().model || !shown_yard().model->beads.count(bead)
               ? "reading the bead: approve once its presets show"
               : "pick a preset first",
           cx);
    return;
  }
  auto setup = setup_approvable();
  if (!setup) return;
  const std::vector<std::string>& names = setup->missing.empty() ? setup->account : setup->missing;
  std::vector<std::string> typed_values = decisions.secret_values;
  const std::string line(model::trim(decisions.secret_line.read().value()));
  if (!line.empty()) typed_values.push_back(line);
  auto done_with_values = [&] { decide::wipe(typed_values); };
  if (names.empty()) {
    done_with_values();
    notice("the yard asked for no account names: read the card again", cx);
    return;
  }
  if (typed_values.size() > names.size()) {
    done_with_values();
    notice("the account is typed: clear the field to approve it", cx);
    return;
  }
  std::optional<api::Values> values;
  std::optional<std::string> account;
  if (typed_values.size() == names.size()) {
    values.emplace();
    for (std::size_t i = 0; i < names.size(); ++i) values->emplace_back(names[i], typed_values[i]);
  } else {
    std::string taken = shown_yard().model->account_choice(bead, ask);
    if (!taken.empty()) account = std::move(taken);
  }
  if (!values && !account) {
    if (!typed_values.empty()) {
      const std::string next = names[typed_values.size()];
      done_with_values();
      notice("type " + next + " for the account", cx);
      return;
    }
    if (!setup->missing.empty() || !setup->given) {
      notice(setup->candidates.empty() ? "type the account" : "take a candidate, or type the account", cx);
      return;
    }
  }
  done_with_values();
  switch (card_approval(bead, ask)) {
    case 0:
      send_approve_setup_in(shown_yard().key, bead, ask, option, std::move(values), std::move(account),
                            std::move(*setup), false, cx);
      return;
    case 2:
      if (!typeback_ok(ask)) {
        if (values) decide::wipe(*values);
        notice(not_typed_back(ask), cx);
        return;
      }
      decisions.typeback_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
      send_approve_setup_in(shown_yard().key, bead, ask, option, std::move(values), std::move(account),
                            std::move(*setup), true, cx);
      return;
    case 1: {
      const std::uint64_t k = shown_yard().key;
      mark_approving(*this, k, {bead, ask}, cx);
      auto reason = unlock::setup_reason(setup->pack, yard_name);
      unlock_then(k, std::move(reason), cx,
                  [=, values = std::move(values), account = std::move(account),
                   setup = std::move(*setup)](Cabwright& w, bool confirmed, Cx& cx) mutable {
                    if (confirmed) {
                      w.send_approve_setup_in(k, bead, ask, option, std::move(values), std::move(account),
                                              std::move(setup), true, cx);
                      return;
                    }
                    if (values) decide::wipe(*values);
                    w.clear_approving_in(k);
                    w.shown(cx);
                  });
      return;
    }
    default:
      if (values) decide::wipe(*values);
      return;
  }
}

void Cabwright::send_approve_setup_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask,
                                      std::uint64_t option, std::optional<api::Values> values,
                                      std::optional<std::string> account, api::Setup setup, bool weighed, Cx& cx) {
  if (client_of(yard_key) == nullptr) {
    if (values) decide::wipe(*values);
    clear_approving_in(yard_key);
    return;
  }
  const model::AskKey which{bead, ask};
  mark_approving(*this, yard_key, which, cx);
  struct Back {
    util::Result<api::SetupApproved, api::Error> answer;
    std::optional<api::Values> values;
  };
  ask_in(
      yard_key, cx,
      [bead, ask, option, values = std::move(values), account, weighed](const api::Client& c,
                                                                        const std::string& actor) mutable {
        auto answer = c.approve_setup(bead, ask, option, values, account, actor, weighed);
        return Back{std::move(answer), std::move(values)};
      },
      [bead, ask, option, which, setup = std::move(setup)](Cabwright& w, std::uint64_t k, Back back, Cx& cx) {
        const bool open = k == w.shown_yard().key || w.find_yard(k) != nullptr;
        if (!open) {
          if (back.values) decide::wipe(*back.values);
          return;
        }
        w.clear_approving_in(k);
        if (back.answer) {
          const std::string line = model::setup_approved_line(setup, *back.answer);
          // The typed account is forgotten only where it still stands for this ask: values
          // typed meanwhile for another card are the operator's.
          if (k == w.shown_yard().key && w.decisions.secret_for == std::pair{which, k}) w.forget_typed_secret();
          w.change_in(k, cx, [&](model::Model& m) { return m.setup_approved(bead, ask, option, *back.answer); });
          w.schedule_return_in(k, cx);
          w.notice_in(k, line, cx);
        } else if (no_such_method(back.answer.error())) {
          elsewhere_in(w, k, which, cx);
        } else {
          std::string text = model::not_approved(back.answer.error());
          if (back.values && decide::shows_value(text, *back.values)) text = "not approved: the yard refused it";
          w.refused_in(k, which, std::move(text), cx);
          if (std::holds_alternative<api::Error::Down>(back.answer.error().value)) {
            w.change_in(k, cx, [](model::Model&) { return model::Effects{model::Effect::Asks{}}; });
          }
        }
        if (back.values) decide::wipe(*back.values);
        if (k == w.shown_yard().key) w.shown(cx);
      });
}

}  // namespace window
