// Signing in to an edge: a new hosted yard planned, signed in and only then listed, or a
// listed hosted yard signed in to again. The session file is written before the settings.
#include <utility>

#include "api/edge.h"
#include "input/text.h"
#include "kit/window.h"
#include "model/text.h"
#include "util/utf8.h"
#include "window/cabwright.h"
#include "window/yards/background.h"
#include "window/yards/edge_yard.h"
#include "window/yards/secret.h"
#include "window/yards/written.h"
#include "yard/kept.h"
#include "yard/paths.h"

namespace window {

namespace {

std::string trimmed(const kit::Entity<input::Line>& line) { return std::string(util::utf8::trim(line.read().value())); }

// What the edge said of the account, once its session is kept.
struct Signed {
  std::string account;
  std::string handle;
  std::optional<yards::Written> file;
};

struct SignInJob {
  api::Address address;
  std::string email;
  yards::Secret password;
  std::filesystem::path session_file;
  api::EdgeTiming timing;

  util::Result<Signed> operator()() {
    auto in = api::sign_in(address, email, password.text, timing);
    input::wipe(password.text);
    if (!in) return util::err(model::plain(in.error().to_string()));
    auto failed = [&](const std::string& why) {
      return util::err("Signed in as " + model::plain(in->name) + ", but " + session_file.native() +
                       " could not be written (" + why + "). Sign in again.");
    };
    auto place = yard::token_place(session_file);
    if (!place) return failed(place.error());
    auto kept = std::move(*place).keep_as(in->session_token, address, yard::SESSION);
    // The session lives on in its file alone.
    input::wipe(in->session_token);
    if (!kept) return failed(kept.error());
    return Signed{in->name, in->handle, yards::Written::of(session_file, true)};
  }
};

void new_hosted(Cabwright& w, const settings::Settings& plan, const Signed& in, Cabwright::Cx& cx) {
  auto entry = plan.yard(plan.open);
  if (!entry && !plan.yards.empty()) entry = plan.yards.front();
  util::Result<settings::Settings> next = util::err(std::string());
  if (entry) {
    entry->account = in.account;
    entry->handle = in.handle;
    next = w.settings.with_yard(std::nullopt, *entry, w.settings_file);
  }
  if (!next) {
    w.yard_message = "Signed in, but its settings entry is no longer there. Add the yard again.";
    w.shut_adding(cx);
    if (in.file) yards::drop_unnamed(*in.file, w.settings, w.settings_file, w.env.token_file);
    return;
  }
  const std::string name = entry->name;
  const bool member = next->yard(name) && next->yard(name)->member();
  w.set(next->opening(name), cx);
  w.reopen_anew(std::nullopt, cx);
  w.adding = state::Adding{state::Adding::Pair{name}};
  const std::string account = model::plain(in.account);
  w.yard_message = member ? "Signed in as " + account + ": now pair this device, with a pairing the edge opens for you."
                          : "Signed in as " + account + ": now pair this device with the code from the ready page.";
  w.focus_later(w.add_code.read().focus, cx);
}

void hosted_again(Cabwright& w, const std::string& name, const Signed& in, Cabwright::Cx& cx) {
  auto entry = w.settings.yard(name);
  util::Result<settings::Settings> next = util::err(std::string());
  if (entry && entry->is_hosted()) {
    entry->account = in.account;
    entry->handle = in.handle;
    next = w.settings.with_yard(name, *entry, w.settings_file);
  }
  if (!next) {
    w.yard_message = "Signed in, but the yard " + name + " is no longer a hosted yard of the list. Add it again.";
    return;
  }
  w.yard_message = "Signed in as " + model::plain(in.account) + ".";
  w.shut_adding(cx);
  w.set(next->opening(name), cx);
  w.reopen_anew(name, cx);
}

void signed_in(Cabwright& w, const state::Adding& way, const settings::Settings& plan, util::Result<Signed> r,
               Cabwright::Cx& cx) {
  w.signing_in = false;
  cx.notify();
  w.add_password.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  if (!r) {
    w.yard_message = r.error();
    return;
  }
  w.add_email.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  if (const auto* again = way.get<state::Adding::SignIn>()) return hosted_again(w, again->name, *r, cx);
  new_hosted(w, plan, *r, cx);
}

}  // namespace

void Cabwright::sign_in(Cx& cx) {
  if (pairing || signing_in || !adding) return;
  cx.notify();
  const state::Adding way = *adding;
  if (!(way.is<state::Adding::Hosted>() || way.is<state::Adding::SignIn>()) || env.yard) return;
  auto refuse = [&](std::string sentence) { yard_message = std::move(sentence); };
  std::string address_text;
  std::filesystem::path session_file;
  settings::Settings plan = settings;
  if (const auto* again = way.get<state::Adding::SignIn>()) {
    const std::string gone = "The yard " + again->name + " is no longer a hosted yard of the list.";
    auto entry = settings.yard(again->name);
    if (!entry || !entry->is_hosted()) return refuse(gone);
    auto session = env.session_of(settings, again->name, settings_file);
    if (!session) return refuse(session.error());
    if (!*session) return refuse(gone);
    address_text = entry->address;
    session_file = **session;
  } else {
    address_text = trimmed(add_address);
    std::string name = trimmed(add_name);
    if (name.empty()) name = settings::host_of(address_text);
    auto entry = settings::Yard::hosted(name, address_text, settings.credential_name(name, settings_file, "token"),
                                        settings.credential_name(name, settings_file, "session"));
    entry.edge_yard = trimmed(add_edge_yard);
    if (auto no = yards::edge_yard_refused(entry.edge_yard)) return refuse(*no);
    auto next = settings.with_yard(std::nullopt, entry, settings_file);
    if (!next) return refuse(next.error());
    auto path = yard::token_path(entry.session_file, settings_file);
    if (!path) return refuse(path.error());
    session_file = *path;
    plan = next->opening(name);
  }
  auto address = api::Address::parse_as(address_text, api::AddressRole::Yard);
  if (!address) return refuse(address.error());
  const std::string email = trimmed(add_email);
  if (email.empty()) return refuse("An email is wanted: the Kratos account to sign in as.");
  std::string password;
  add_password.update([&](input::Line& l, kit::Context<input::Line>& lx) { password = l.take_text(lx); });
  if (password.empty()) return refuse("A password is wanted: the Kratos account's.");
  signing_in = true;
  yard_message.reset();
  SignInJob job{*address, email, yards::Secret{std::move(password)}, session_file, means.times.edge};
  input::wipe(password);
  yards::in_background(cx, std::move(job),
                       [way, plan = std::move(plan)](Cabwright& w, util::Result<Signed> r, Cx& cx) {
                         signed_in(w, way, plan, std::move(r), cx);
                       });
}

void Cabwright::sign_in_again(const std::string& name, kit::Window& window, Cx& cx) {
  if (pairing || signing_in || env.yard) return;
  if (!settings_open) toggle_settings(window, cx);
  menu_for.reset();
  settings::Settings next = settings;
  next.section = settings::Section::Yards;
  set(std::move(next), cx);
  adding = state::Adding{state::Adding::SignIn{name}};
  yard_message.reset();
  const auto entry = settings.yard(name);
  add_email.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(entry ? entry->account : "", lx); });
  add_password.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  window.focus(add_email.read().focus);
  cx.notify();
}

}  // namespace window
