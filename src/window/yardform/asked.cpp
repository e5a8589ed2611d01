// The add-a-yard form, drawn afresh from the way the window holds, its seven lines, the
// pairing and sign-in marks and the form's message. Submitting belongs to the yard list.
#include <optional>
#include <string>
#include <vector>

#include "kit/window.h"
#include "model/text.h"
#include "util/utf8.h"
#include "window/cabwright.h"
#include "window/decide/pieces.h"
#include "window/ui/form.h"

namespace window {

namespace {

using Cx = Cabwright::Cx;
using Parts = std::vector<kit::Node>;

constexpr const char* PAIRING_WORDS =
    "The yard's operator opens a pairing for this device and gives you the address and the code: shuntr user "
    "device pair <user> <device>. A code is for one yard, and is used up there.";

std::string address_of(const Cabwright& w, const std::string& name) {
  const auto entry = w.settings.yard(name);
  return entry ? entry->address : std::string();
}

// What the form draws with: the window's lines and marks, where its lines are shown.
struct Form {
  const Cabwright& w;
  kit::Window& window;
  const theme::Palette& p;
  kit::Weak<Cabwright> weak;

  bool busy() const { return w.pairing || w.signing_in; }
  std::string pair_label() const { return w.pairing ? "asking the yard…" : "pair (enter)"; }
  std::string sign_label() const { return w.signing_in ? "signing in…" : "sign in (enter)"; }
  kit::Node field(const char* label, const kit::Entity<input::Line>& line) const {
    return asks::yard_field(label, line, window, p);
  }
  kit::Node submit(std::string label, const char* id) const { return asks::yard_submit(std::move(label), id, busy(), p, weak); }
  kit::Node help(std::string text) const { return asks::yard_help(std::move(text), p); }
  kit::Node title(std::string text) const { return kit::text(model::plain(text)).with_id("yard form title"); }
};

Parts near(const Form& f) {
  Parts out;
  out.push_back(f.field("name", f.w.add_name));
  out.push_back(f.field("socket", f.w.add_socket));
  out.push_back(f.submit("add (enter)", "yard pair"));
  out.push_back(f.help("A yard of this machine is reached by its socket: no token or pairing. This field starts at "
                       "this run's socket; change it to another home's yard socket (<its home>/.shuntr/yard.sock)."));
  return out;
}

Parts far(const Form& f) {
  Parts out;
  out.push_back(f.field("name", f.w.add_name));
  out.push_back(f.field("address", f.w.add_address));
  out.push_back(f.field("code", f.w.add_code));
  out.push_back(f.submit(f.pair_label(), "yard pair"));
  out.push_back(f.help(std::string(PAIRING_WORDS) +
                       " With no name it is called by its address's host. The device's token is kept in a file of "
                       "this yard's own beside the settings, for you alone, and never with the settings."));
  return out;
}

Parts hosted(const Form& f) {
  Parts out;
  out.push_back(f.field("name", f.w.add_name));
  out.push_back(f.field("address", f.w.add_address));
  out.push_back(f.field("yard", f.w.add_edge_yard));
  out.push_back(f.field("email", f.w.add_email));
  out.push_back(f.field("password", f.w.add_password));
  out.push_back(f.submit(f.sign_label(), "yard sign in"));
  out.push_back(f.help("The edge's one origin, as the ready page shows it, which of the account's yards there, and "
                       "the Kratos account's email and password. Empty is the account's own yard. Signing in keeps "
                       "the session in a file of this yard's own beside the settings, for you alone, and never with "
                       "the settings; pairing the device comes next, with the code from the ready page."));
  return out;
}

std::string token_sentence(const Cabwright& w, const std::string& name) {
  const auto file = w.env.token_of(w.settings, name, w.settings_file);
  if (!file) return file.error();
  return "The device's token is kept in " + file->string() + ", for you alone, and never with the settings.";
}

Parts pair(const Form& f, const std::string& name) {
  const Cabwright& w = f.w;
  const auto entry = w.env.yard ? std::nullopt : w.settings.yard(name);
  const auto member = entry ? entry->member() : std::nullopt;
  const std::string shown = w.env.yard ? "the yard" : name;
  const std::string address = w.env.yard ? *w.env.yard : address_of(w, name);
  const std::string token = token_sentence(w, name);
  Parts out;
  if (member) {
    out.push_back(f.title("pair this device with " + entry->title() + ", at " + address));
  } else {
    out.push_back(f.title("a code for " + shown + ", at " + address));
  }
  out.push_back(f.field("code", w.add_code));
  if (member) {
    const bool asks_edge = util::utf8::trim(w.add_code.read().value()).empty() && !w.pairing;
    out.push_back(f.submit(asks_edge ? "pair this device (enter)" : f.pair_label(), "yard pair"));
    out.push_back(f.help("cabwright asks the edge, as you, to open a pairing for this device and uses its code at "
                         "once; " + member->owner + " never holds the code. " + token));
  } else {
    out.push_back(f.submit(f.pair_label(), "yard pair"));
    out.push_back(f.help(std::string(PAIRING_WORDS) + " " + token));
  }
  return out;
}

std::string session_sentence(const Cabwright& w, const std::string& name) {
  const auto file = w.env.session_of(w.settings, name, w.settings_file);
  if (!file) return file.error();
  if (!*file) return "The yard " + name + " is no hosted yard.";
  return "The session is kept in " + (*file)->string() + ", for you alone, and never with the settings.";
}

Parts sign_in(const Form& f, const std::string& name) {
  Parts out;
  out.push_back(f.title("a sign-in for " + name + ", at " + address_of(f.w, name)));
  out.push_back(f.field("email", f.w.add_email));
  out.push_back(f.field("password", f.w.add_password));
  out.push_back(f.submit(f.sign_label(), "yard sign in"));
  out.push_back(f.help("The Kratos account's email and password. " + session_sentence(f.w, name)));
  return out;
}

Parts form_of(const Form& f, const state::Adding& way) {
  if (way.is<state::Adding::Near>()) return near(f);
  if (way.is<state::Adding::Far>()) return far(f);
  if (way.is<state::Adding::Hosted>()) return hosted(f);
  if (const auto* a = way.get<state::Adding::Pair>()) return pair(f, a->name);
  if (const auto* a = way.get<state::Adding::SignIn>()) return sign_in(f, a->name);
  return {};
}

}  // namespace

std::vector<kit::Node> Cabwright::yard_asked(const theme::Palette& p, Cx& cx) {
  // The rename form is the yard card's, and so is its message.
  if (adding && adding->is<state::Adding::Rename>()) return {};
  Parts out;
  if (adding) {
    if (kit::Window* window = cx.app().window(window_handle)) {
      // One form: tab goes from field to field and to its button, not to the list behind it.
      kit::Node form = ui::form("yard form").flex_col().gap(kit::px(10)).w_full();
      form.children_from(form_of(Form{*this, *window, p, cx.weak()}, *adding));
      out.push_back(std::move(form));
    }
  }
  if (yard_message) out.push_back(asks::form_message(*yard_message, p));
  return out;
}

}  // namespace window
