// Pairing this device: by a code for a new yard at an address, for a listed yard or for the
// environment's yard; or through a pairing the edge opens for a member. The token file is
// prepared before the code is sent, and the settings written only after the token.
#include <utility>

#include "api/pairing.h"
#include "input/text.h"
#include "kit/window.h"
#include "model/text.h"
#include "util/utf8.h"
#include "window/cabwright.h"
#include "window/state/pairing.h"
#include "window/yards/background.h"
#include "window/yards/edge_yard.h"
#include "window/yards/secret.h"
#include "window/yards/machine_name.h"
#include "window/yards/written.h"
#include "yard/kept.h"
#include "yard/paths.h"

namespace window {

namespace {

using A = state::Adding;

std::string trimmed(const kit::Entity<input::Line>& line) { return std::string(util::utf8::trim(line.read().value())); }

struct Got {
  std::string said;
  std::optional<yards::Written> file;
};

struct PairJob {
  std::filesystem::path token_file;
  api::Address address;
  std::string code;
  std::string edge_yard;
  std::optional<yards::Secret> session;
  api::EdgeTiming timing;

  util::Result<Got> operator()() const {
    auto place = yard::token_place(token_file);
    if (!place) {
      return util::err("The token file " + token_file.native() + " cannot be written (" + place.error() +
                       "). The code was not sent, and is still good: name another file for this yard's token.");
    }
    std::optional<std::string> token = session ? std::optional<std::string>(session->text) : std::nullopt;
    auto paired = api::pair_with(address, code, token, session ? edge_yard : std::string(), timing);
    if (token) input::wipe(*token);
    if (!paired) {
      return util::err(session ? state::pairing_failure(paired.error()) : model::plain(paired.error().to_string()));
    }
    auto kept = std::move(*place).keep_as(paired->token, address, yard::TOKEN);
    input::wipe(paired->token);
    if (!kept) {
      return util::err("The yard gave this device its token, and " + token_file.native() + " could not be written (" +
                       kept.error() + "). The token is lost: its operator removes the device (shuntr user device rm " +
                       model::plain(paired->user) + " " + model::plain(paired->device) +
                       ") and opens another pairing.");
    }
    return Got{model::plain("Paired: this is the device " + paired->device + " of " + paired->user + " in the yard " +
                            paired->yard + "."),
               yards::Written::of(token_file, false)};
  }
};

const char* GONE =
    "The yard paired this device, but its settings entry is no longer there. Add it again or remove the device at "
    "the yard: shuntr user device rm <user> <device>";

void paired(Cabwright& w, const A& way, const settings::Settings& plan, const std::optional<std::string>& pasted,
            util::Result<Got> r, Cabwright::Cx& cx) {
  w.pairing = false;
  cx.notify();
  if (!r) {
    w.yard_message = r.error();
    return;
  }
  w.add_code.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  w.yard_message = r->said;
  w.shut_adding(cx);
  const auto* again = way.get<A::Pair>();
  if (w.env.yard) {
    w.set(w.settings, cx);
    w.reopen_anew(again ? std::optional<std::string>(again->name) : std::nullopt, cx);
    return;
  }
  auto gone = [&] {
    w.yard_message = GONE;
    if (r->file) yards::drop_unnamed(*r->file, w.settings, w.settings_file, w.env.token_file);
  };
  if (!again) {
    auto entry = plan.yard(plan.open);
    if (!entry && !plan.yards.empty()) entry = plan.yards.front();
    if (!entry) return gone();
    auto next = w.settings.with_yard(std::nullopt, *entry, w.settings_file);
    if (!next) return gone();
    w.set(next->opening(entry->name), cx);
    w.reopen_anew(std::nullopt, cx);
    return;
  }
  const std::string& name = again->name;
  settings::Settings next = w.settings;
  auto entry = next.yard(name);
  if (!entry) return gone();
  if (pasted && entry->is_hosted()) {
    const std::string kept = api::kept_edge_yard(*pasted, entry->handle);
    if (kept != entry->edge_yard) {
      entry->edge_yard = kept;
      if (auto changed = next.with_yard(name, *entry, w.settings_file)) next = std::move(*changed);
    }
  }
  w.set(next.opening(name), cx);
  w.reopen_anew(name, cx);
}

}  // namespace

void Cabwright::pair(Cx& cx) {
  if (pairing || signing_in || !adding) return;
  cx.notify();
  const A way = *adding;
  const std::string code_line = add_code.read().value();
  const auto* again = way.get<A::Pair>();
  std::optional<std::string> pasted;
  std::optional<settings::Yard> entry = again ? settings.yard(again->name) : std::nullopt;
  if (again && entry && entry->is_hosted()) pasted = state::yard_of(code_line);
  if (!again && !way.is<A::Far>()) return;
  auto refuse = [&](std::string sentence) { yard_message = std::move(sentence); };
  std::filesystem::path token_file;
  std::string address_text, code;
  settings::Settings plan = settings;
  if (env.yard) {
    auto token = env.token_of(settings, "", settings_file);
    if (!token) return refuse(token.error());
    token_file = *token;
    address_text = *env.yard;
    code = state::code_of(code_line);
  } else if (!again) {
    const yard::Typed typed = yard::typed(add_address.read().value(), code_line);
    address_text = typed.address;
    code = typed.edge_yard;
    std::string name = trimmed(add_name);
    if (name.empty()) name = settings::host_of(address_text);
    const auto far = settings::Yard::far(name, address_text, settings.credential_name(name, settings_file, "token"));
    auto next = settings.with_yard(std::nullopt, far, settings_file);
    if (!next) return refuse(next.error());
    auto path = yard::token_path(far.token_file, settings_file);
    if (!path) return refuse(path.error());
    token_file = *path;
    plan = next->opening(name);
  } else {
    auto token = env.token_of(settings, again->name, settings_file);
    if (!token) return refuse(token.error());
    token_file = *token;
    address_text = entry ? entry->address : std::string();
    code = state::code_of(code_line);
    plan = settings.opening(again->name);
  }
  auto address = api::Address::parse_as(address_text, api::AddressRole::Yard);
  if (!address) return refuse(address.error());
  if (code.empty()) {
    return refuse(
        "A code is wanted. The yard's operator opens a pairing and gives you its code: shuntr user device pair <user> "
        "<device>");
  }
  std::optional<yards::Secret> session;
  std::string edge_yard;
  if (again) {
    auto file = env.session_of(settings, again->name, settings_file);
    if (!file) return refuse(file.error());
    if (*file) {
      auto token = yard::session_for(**file, *address);
      if (!token) return refuse(token.error());
      session = yards::Secret{std::move(*token)};
    }
    edge_yard = pasted ? *pasted : entry ? entry->edge_yard : std::string();
    if (auto no = yards::edge_yard_refused(edge_yard)) return refuse(*no);
  }
  pairing = true;
  yard_message.reset();
  PairJob job{token_file, *address, code, edge_yard, std::move(session), means.times.edge};
  yards::in_background(cx, std::move(job),
                       [way, plan = std::move(plan), pasted](Cabwright& w, util::Result<Got> r, Cx& cx) {
                         paired(w, way, plan, pasted, std::move(r), cx);
                       });
}

void Cabwright::open_pairing(const std::string& name, Cx& cx) {
  if (pairing || signing_in || env.yard) return;
  cx.notify();
  auto refuse = [&](std::string sentence) { yard_message = std::move(sentence); };
  auto entry = settings.yard(name);
  if (!entry || !entry->member()) return refuse("The yard " + name + " is not a yard you are a member of.");
  auto address = api::Address::parse_as(entry->address, api::AddressRole::Yard);
  if (!address) return refuse(address.error());
  auto file = env.session_of(settings, name, settings_file);
  if (!file) return refuse(file.error());
  if (!*file) return refuse("The yard " + name + " is not a hosted yard.");
  auto token = yard::session_for(**file, *address);
  if (!token) return refuse(token.error());
  if (auto no = yards::edge_yard_refused(entry->edge_yard)) return refuse(*no);
  pairing = true;
  yard_message = "Asking the edge to open a pairing for this device…";
  auto job = [address = *address, token = yards::Secret{std::move(*token)}, edge_yard = entry->edge_yard,
              timing = means.times.edge] {
    const std::string device = state::device_name(yards::machine_name().value_or(""));
    return api::open_pairing_hosted(address, token.text, edge_yard, device, timing);
  };
  yards::in_background(cx, std::move(job),
                       [name](Cabwright& w, util::Result<api::Opened, api::Error> r, Cx& cx) {
                         w.pairing = false;
                         cx.notify();
                         if (!r) {
                           w.yard_message = state::pairing_failure(r.error());
                           return;
                         }
                         w.pair_opened(name, std::move(*r), cx);
                       });
}

void Cabwright::pair_opened(const std::string& name, api::Opened opened, Cx& cx) {
  if (!(adding && adding->get<A::Pair>() && adding->get<A::Pair>()->name == name)) {
    adding = A{A::Pair{name}};
  }
  add_code.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(std::move(opened.code), lx); });
  pair(cx);
}

void Cabwright::pair_again(std::optional<std::string> name, kit::Window& window, Cx& cx) {
  if (pairing || signing_in) return;
  if (!settings_open) toggle_settings(window, cx);
  menu_for.reset();
  settings::Settings next = settings;
  next.section = settings::Section::Yards;
  set(std::move(next), cx);
  adding = A{A::Pair{name.value_or(yard_name)}};
  yard_message.reset();
  add_code.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  window.focus(add_code.read().focus);
  cx.notify();
}

}  // namespace window
