// The secret line: values typed name by name for a secret ask or a setup's account, a
// candidate account taken instead, and the gift of a secret to the yard that asked.
#include "model/lines.h"
#include "model/words.h"
#include "unlock/reasons.h"
#include "window/cabwright.h"
#include "window/decide/roads.h"

namespace window {

void Cabwright::take_account_for(const std::string& bead, std::uint64_t ask, const std::string& account, Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->setup_approving(bead, ask)) return;
  forget_typed_secret();
  change(cx, [&](model::Model& m) {
    m.take_account(bead, ask, account);
    return model::Effects{};
  });
}

void Cabwright::give(Cx& cx) {
  if (settings_open || layers.feedback || !shown_yard().model || !shown_yard().model->selected || reconnecting())
    return;
  auto sel = shown_ask();
  if (!sel) return;
  // Plain variables, not a structured binding: the lambda below captures them.
  const std::string bead = sel->first;
  const std::uint64_t ask = sel->second;
  if (deciding(bead, ask)) return;
  const auto secret = giving();
  std::vector<std::string> names;
  if (secret) {
    names = secret->env;
  } else if (auto account = setup_account()) {
    names = account->first;
  } else {
    return;
  }
  if (secret && card_approval(bead, ask) == 2 && !typeback_ok(ask)) {
    notice("ask " + std::to_string(ask) + "'s number was not typed back, so nothing was done", cx);
    return;
  }
  std::string taken;
  decisions.secret_line.update([&](input::Line& l, kit::Context<input::Line>& lx) { taken = l.take_text(lx); });
  std::string value(model::trim(taken));
  decide::wipe(taken);
  if (decisions.secret_values.size() >= names.size()) {
    decide::wipe(value);
    forget_typed_secret();
    return;
  }
  if (value.empty()) {
    notice("nothing is typed for " + names[decisions.secret_values.size()], cx);
    return;
  }
  decisions.secret_values.push_back(std::move(value));
  notice("", cx);
  shown_yard().refusals.erase(*sel);
  if (!secret || decisions.secret_values.size() < names.size()) {
    shown(cx);
    return;
  }
  const std::string reason = unlock::give_reason(secret->env, yard_name);
  api::Values gift;
  for (std::size_t i = 0; i < names.size(); ++i) gift.emplace_back(names[i], std::move(decisions.secret_values[i]));
  decide::wipe(decisions.secret_values);
  shown(cx);
  switch (card_approval(bead, ask)) {
    case 0:
      send_give_in(shown_yard().key, bead, ask, std::move(gift), false, cx);
      return;
    case 2:
      decisions.typeback_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
      send_give_in(shown_yard().key, bead, ask, std::move(gift), true, cx);
      return;
    case 1: {
      const std::uint64_t k = shown_yard().key;
      const std::uint64_t turn = leave_count;
      const model::AskKey which = *sel;
      unlock_then(k, reason, cx, [=, gift = std::move(gift)](Cabwright& w, bool confirmed, Cx& cx) mutable {
        if (confirmed) {
          w.send_give_in(k, bead, ask, std::move(gift), true, cx);
          return;
        }
        // The values go back only into the card they were typed for; elsewhere Enter would
        // give them to another ask.
        if (w.shown_yard().key == k && w.leave_count == turn && w.shown_ask() == which && !gift.empty()) {
          std::string last = std::move(gift.back().second);
          gift.pop_back();
          decide::wipe(w.decisions.secret_values);
          for (auto& [name, value] : gift) w.decisions.secret_values.push_back(std::move(value));
          w.decisions.secret_line.update(
              [&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(last), lx); });
          decide::wipe(last);
        }
        decide::wipe(gift);
        w.shown(cx);
      });
      return;
    }
    default:
      for (auto& [name, value] : gift) decisions.secret_values.push_back(std::move(value));
      decide::wipe(gift);
      shown(cx);
      return;
  }
}

void Cabwright::send_give_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, api::Values gift,
                             bool weighed, Cx& cx) {
  if (client_of(yard_key) == nullptr || decisions.in_flight.count({yard_key, bead, ask})) {
    decide::wipe(gift);
    return;
  }
  decisions.in_flight.insert({yard_key, bead, ask});
  cx.notify();
  // The failure line is made beside the call, so the values never leave the job.
  using Back = util::Result<api::Given, std::string>;
  ask_in(
      yard_key, cx,
      [bead, ask, weighed, gift = std::move(gift)](const api::Client& c, const std::string& actor) mutable -> Back {
        auto r = c.give_secret(bead, ask, gift, actor, weighed);
        Back back = r ? Back(std::move(*r)) : Back(util::err([&] {
          std::string line = model::not_given(r.error(), bead, ask);
          return decide::shows_value(line, gift) ? std::string("not given: the yard refused it") : line;
        }()));
        decide::wipe(gift);
        return back;
      },
      [bead, ask](Cabwright& w, std::uint64_t k, Back back, Cx& cx) {
        w.decisions.in_flight.erase({k, bead, ask});
        if (!back) {
          w.refused_in(k, {bead, ask}, back.error(), cx);
          return;
        }
        const std::string line = model::given_line(*back);
        w.change_in(k, cx, [&](model::Model& m) { return m.gave(bead, ask, back->given); });
        w.schedule_return_in(k, cx);
        w.notice_in(k, line, cx);
      });
}

}  // namespace window
