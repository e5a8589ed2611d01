// Installing shuntr itself from the maker's site.
#include "api/address.h"
#include "api/plain.h"
#include "fetch/install.h"
#include "fetch/machine.h"
#include "fetch/site.h"
#include "fetch/text.h"

namespace fetch {

Site Site::built() { return Site{std::string(INSTALL_SITE), std::string(INSTALL_SCRIPT_SHA256)}; }

util::Result<std::filesystem::path> Machine::install(const Site& site, const std::optional<Progress>& progress) const {
  auto refused = [](Refusal r) { return util::err(r.to_string()); };
  auto address = api::Address::parse_as(site.address, api::AddressRole::Yard);
  if (!address.ok()) return refused(unreadable(site.address, address.error()));
  const std::optional<std::filesystem::path> at = local();
  if (!at || !bin) return refused(Refusal{Refusal::NoHome{}});
  const std::string shown = address->text();
  const std::string script_path = "/install.sh";
  auto doc = api::read(*address, script_path, 1 << 20, timing.install.plain);
  if (!doc.ok()) {
    const api::Error& e = doc.error();
    if (const auto* down = e.get<api::Error::Down>()) return refused(Refusal{Refusal::NoAnswer{shown, down->io}});
    if (const auto* bad = e.get<api::Error::Unreadable>()) return refused(unreadable(shown + script_path, bad->text));
    return refused(unreadable(shown + script_path, e.to_string()));
  }
  if (doc->status != 200) return refused(Refusal{Refusal::Status{shown, script_path, doc->status}});
  if (doc->body.size() < 2 || doc->body.compare(0, 2, "#!") != 0) return refused(unreadable(script_path, "it is no script"));
  // A build that knows its script runs that one alone.
  if (!site.sha256.empty() && !same_digest(sha256(doc->body), site.sha256)) {
    return refused(unreadable(shown + script_path, "it is not the script this build of cabwright knows"));
  }
  auto ran = run_aside(*bin, "shuntr", doc->body, {}, path, progress, timing.install);
  if (!ran.ok()) return util::err(std::move(ran).error());
  if (!executable(*at)) {
    return util::err("The installer of shuntr ended, and " + at->string() + " is not there. It said: " + *ran);
  }
  return *at;
}

}  // namespace fetch
