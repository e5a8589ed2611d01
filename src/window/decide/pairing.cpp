// Letting a phone into the shown yard: opening a pairing under a device name, the timer
// that reads the pairing again after it runs out, and ending it.
#include <algorithm>

#include "window/cabwright.h"

namespace window {

namespace {

constexpr std::int64_t LONGEST = 86400;
constexpr std::int64_t AFTER = 5;

std::int64_t whole_seconds(model::Time t) {
  return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

// The seconds until the pairing's expiry, 5 after it, and whether it still holds that code.
std::optional<std::int64_t> read_in(Cabwright& w, std::uint64_t yard_key, const std::string& code) {
  model::Model* m = w.model_of(yard_key);
  if (m == nullptr || !m->pairing || m->pairing->code != code) return std::nullopt;
  auto expires = model::parse_time(m->pairing->expires);
  if (!expires) return std::nullopt;
  return whole_seconds(*expires) + AFTER - whole_seconds(w.now());
}

kit::Async<> pairing_timer(kit::App& app, kit::Weak<Cabwright> weak, std::uint64_t yard_key, std::string code,
                           std::int64_t wait);

void arm(std::uint64_t yard_key, std::string code, std::int64_t wait, Cabwright::Cx& cx) {
  cx.spawn(pairing_timer(cx.app(), cx.weak(), yard_key, std::move(code), std::min(wait, LONGEST))).detach();
}

kit::Async<> pairing_timer(kit::App& app, kit::Weak<Cabwright> weak, std::uint64_t yard_key, std::string code,
                           std::int64_t wait) {
  co_await app.timer(std::chrono::seconds(wait));
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    auto left = read_in(w, yard_key, code);
    if (!left) return;
    // A wait cut to a day ends early: it waits on for the same pairing.
    if (*left >= 1) {
      arm(yard_key, code, *left, cx);
      return;
    }
    w.run_in(yard_key, {model::Effect::Pairing{}}, cx);
  });
}

}  // namespace

void Cabwright::open_phone_pairing(Cx& cx) {
  if (decisions.pairing_opening || decisions.pairing_closing || !shown_yard().model ||
      !shown_yard().model->pair_offered() || shown_yard().model->no_pairing || shown_yard().model->pairing) {
    return;
  }
  const std::string device(model::trim(decisions.phone_name.read().value()));
  // The flag is set only with a request that will clear it.
  if (device.empty() || !shown_yard().client) return;
  decisions.pairing_opening = true;
  cx.notify();
  ask_in(
      shown_yard().key, cx,
      [device](const api::Client& c, const std::string& user) { return c.device_pair_open(user, device, user); },
      [](Cabwright& w, std::uint64_t k, util::Result<api::DevicePairing, api::Error> r, Cx& cx) {
        w.decisions.pairing_opening = false;
        cx.notify();
        if (!r) {
          w.change_in(k, cx, [&](model::Model& m) { return m.pairing_open_failed(r.error()); });
          return;
        }
        if (w.model_of(k) == nullptr) return;
        if (k == w.shown_yard().key) {
          w.decisions.phone_name.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
        }
        w.change_in(k, cx, [&](model::Model& m) {
          m.pairing = *r;
          m.no_pairing = false;
          m.pairing_notice.clear();
          return model::Effects{model::Effect::Pairing{}};
        });
        w.schedule_pairing_end_in(k, cx);
      });
}

void Cabwright::schedule_pairing_end_in(std::uint64_t yard_key, Cx& cx) {
  model::Model* m = model_of(yard_key);
  if (m == nullptr || !m->pairing) return;
  auto expires = model::parse_time(m->pairing->expires);
  if (!expires) return;
  const std::int64_t left = whole_seconds(*expires) - whole_seconds(now());
  if (left < 1) return;
  arm(yard_key, m->pairing->code, left + AFTER, cx);
}

void Cabwright::close_phone_pairing(Cx& cx) {
  if (decisions.pairing_opening || decisions.pairing_closing || !shown_yard().model ||
      !shown_yard().model->pair_offered() || !shown_yard().model->pairing) {
    return;
  }
  close_pairing_in(shown_yard().key, cx);
}

}  // namespace window
