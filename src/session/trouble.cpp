#include "session/trouble.h"

namespace session {

namespace {

const char* CANNOT_READ = "The yard is there, but cabwright cannot read it: ";

}  // namespace

Trouble Trouble::from(api::Error error) {
  if (error.is<api::Error::NotLetIn>()) return NotLetIn{};
  if (error.is<api::Error::SignedOut>()) return SignedOut{};
  return Call{std::move(error)};
}

std::string Trouble::to_string() const {
  if (const auto* n = get<NoUser>()) {
    return n->login + " is no user of this yard, and the yard names no operator. The operator adds one: shuntr user add " +
           n->login;
  }
  if (is<NotLetIn>()) {
    return "This device is no longer let in: the yard refuses its token. Its operator removed the device, or the token "
           "is not this yard's. Pair it again, with a code the operator opens: shuntr user device pair <user> <device>";
  }
  if (is<SignedOut>()) {
    return "This session is no longer signed in: the edge refuses its token. It was revoked, or is not this edge's. "
           "Sign in to this hosted yard again.";
  }
  if (const auto* a = get<AddressDown>()) {
    return "No yard: nothing answers at the yard's address (" + a->io.text +
           "). Its listener, and what stands in front of it, are the yard's operator's to start.";
  }
  const api::Error& e = get<Call>()->error;
  if (const auto* d = e.get<api::Error::Down>()) {
    return "No yard: nothing answers at the yard's socket (" + d->io.text +
           "). Any shuntr command that reads the yard starts its server: shuntr status";
  }
  if (e.is<api::Error::Slow>()) {
    return "The yard is slow to answer: it did not answer in time. The window tries again shortly.";
  }
  if (const auto* r = e.refusal()) {
    if (r->code == "away") return "The yard is away. The window tries again shortly.";
    if (r->code == "busy") return "The yard is busy. The window tries again shortly.";
    if (r->code == "no_answer") return "The yard gave no answer in time. The window tries again shortly.";
    return CANNOT_READ + r->message;
  }
  if (e.is<api::Error::Gateway>()) {
    return "A gateway turned the window's request away (401), which does not mean this device is out. The window "
           "tries again shortly.";
  }
  if (e.is<api::Error::NoYard>()) {
    return "Nothing of a yard is under /user/ at this address: the yard has no device any more, or the address is not "
           "a yard's listener. Pair this device again, with a code the yard's operator opens: shuntr user device pair "
           "<user> <device>";
  }
  return CANNOT_READ + e.to_string();
}

std::string Trouble::told(bool member) const {
  if (member) {
    const auto* c = get<Call>();
    if (c != nullptr && c->error.is<api::Error::NoYard>()) {
      return "Nothing of a yard is under /user/ at this address: the yard has no device any more, or the address is "
             "not a yard's listener. Pair this device again from the yard's card, in your own session.";
    }
    if (is<NotLetIn>()) {
      return "This device is no longer let in: the yard refuses its token, or your access was removed. Pair this "
             "device again from the yard's card, in your own session.";
    }
  }
  return to_string();
}

std::string_view Trouble::word() const {
  if (is<NoUser>()) return "no user here";
  if (is<NotLetIn>()) return "pair again";
  if (is<SignedOut>()) return "sign in again";
  if (is<AddressDown>()) return "nothing answers";
  const api::Error& e = get<Call>()->error;
  if (e.is<api::Error::Down>()) return "nothing answers";
  if (e.is<api::Error::Slow>()) return "slow to answer";
  if (const auto* r = e.refusal()) {
    if (r->code == "away" || r->code == "no_answer") return "slow to answer";
    if (r->code == "busy") return "busy";
    return "cannot be read";
  }
  if (e.is<api::Error::Gateway>()) return "gateway refused";
  if (e.is<api::Error::NoYard>()) return "pair again";
  return "cannot be read";
}

util::Result<api::User, Trouble> who(const api::Client& client, std::string_view login) {
  if (!login.empty()) {
    auto user = client.get_user(login);
    if (user) return std::move(*user);
    if (!user.error().refused_with("not-found")) return util::err(Trouble::from(std::move(user).error()));
  }
  auto settings = client.settings();
  if (!settings) return util::err(Trouble::from(std::move(settings).error()));
  const std::string& op = settings->operator_;
  if (op.empty() || op == login) return util::err(Trouble(Trouble::NoUser{std::string(login)}));
  auto user = client.get_user(op);
  if (user) return std::move(*user);
  if (user.error().refused_with("not-found")) return util::err(Trouble(Trouble::NoUser{std::string(login)}));
  return util::err(Trouble::from(std::move(user).error()));
}

}  // namespace session
