#include "window/rail/probe.h"

#include "util/utf8.h"

namespace window::rail {

const Probe* ViewUp::probe() const {
  if (const auto* u = std::get_if<UnderWay>(&value)) return &u->probe;
  if (const auto* f = std::get_if<Finished>(&value)) return &f->probe;
  return nullptr;
}

bool ViewUp::under_way_with(const Probe& p) const {
  const auto* u = std::get_if<UnderWay>(&value);
  return u != nullptr && u->probe.same(p);
}

bool ViewUp::failed_with(const Probe& p) const {
  const auto* f = std::get_if<Finished>(&value);
  return f != nullptr && !f->up && f->probe.same(p);
}

std::optional<bool> ViewUp::answer_for(const Probe& p) const {
  const auto* f = std::get_if<Finished>(&value);
  if (f == nullptr || !f->probe.same(p)) return std::nullopt;
  return f->up;
}

std::optional<api::Address> run_address_of(std::string_view run_base, std::string_view web_view) {
  if (!util::utf8::trim(run_base).empty()) {
    auto own = api::Address::parse_as(run_base, api::AddressRole::RunBase);
    if (!own) return std::nullopt;
    return *own;
  }
  auto view = api::Address::parse_as(web_view, api::AddressRole::WebView);
  if (!view) return std::nullopt;
  return view->run_base();
}

bool view_answers(const std::string& web_view, const api::PlainTiming& timing) {
  auto address = api::Address::parse_as(web_view, api::AddressRole::WebView);
  return address && api::answers(*address, timing);
}

bool run_answers(const std::string& run_base, const std::string& web_view, const api::PlainTiming& timing) {
  auto address = run_address_of(run_base, web_view);
  return address && api::answers(*address, timing);
}

}  // namespace window::rail
