#include "setup/doctor.h"

#include "setup/shape.h"
#include "util/utf8.h"

namespace setup {

void shape(Reader& r, Named& s) { r.text("name", s.name); }

void shape(Reader& r, State& s) { r.maybe_record("yardmaster", s.yardmaster); }

void shape(Reader& r, Offer& s) {
  r.text("model", s.model);
  r.text("label", s.label);
  r.maybe_text("recommended", s.recommended);
}

void shape(Reader& r, Server& s) { r.text("state", s.state); }

void shape(Reader& r, fetch::Wanted& s) {
  r.text("version", s.version, true);
  r.text("url", s.url, true);
  r.text("sha256", s.sha256, true);
  r.count("size", s.size, true);
  r.maybe_text("member", s.member);
  r.texts("run", s.run);
  r.path("path", s.path, true);
}

void shape(Reader& r, Item& s) {
  r.text("program", s.program, true);
  r.text("for", s.for_);
  r.flag("found", s.found);
  r.maybe_path("path", s.path);
  r.maybe_text("get", s.get);
  r.maybe_path("login_shell_path", s.login_shell_path);
  r.maybe_record("fetch", s.fetch);
  r.records("any_of", s.any_of);
  r.maybe_text("harness", s.harness);
  r.maybe_text("label", s.label);
  r.maybe_text("provider", s.provider);
  r.records("offers", s.offers);
  r.flag("harness_login", s.harness_login);
  r.maybe_record("server", s.server);
}

void shape(Reader& r, Doctor& s) {
  r.flag("yard", s.yard);
  r.records("machine", s.machine);
  r.maybe_record("state", s.state);
}

Items Doctor::harnesses(const Doctor& d) {
  Items out;
  for (const Item& item : d.machine) {
    if (item.harness) out.emplace_back(item);
    for (const Item& alt : item.any_of) {
      if (alt.harness) out.emplace_back(alt);
    }
  }
  return out;
}

Items Doctor::installed(const Doctor& d) {
  Items out;
  for (const Item& item : harnesses(d)) {
    if (item.found) out.emplace_back(item);
  }
  return out;
}

namespace {

const Item* first(const Doctor& d, std::string_view program) {
  for (const Item& item : d.machine) {
    if (item.program == program) return &item;
  }
  return nullptr;
}

}  // namespace

Items Doctor::rows(const Doctor& d) {
  Items out;
  if (const Item* git = first(d, "git")) out.emplace_back(*git);
  if (const Item* drovr = first(d, "drovr")) out.emplace_back(*drovr);
  Items h = harnesses(d);
  if (h.empty()) {
    if (const Item* any = first(d, "a harness")) out.emplace_back(*any);
  }
  out.insert(out.end(), h.begin(), h.end());
  return out;
}

bool Doctor::ready(const Doctor& d) {
  const Item* git = first(d, "git");
  const Item* drovr = first(d, "drovr");
  return git && git->found && drovr && drovr->found && !installed(d).empty();
}

std::optional<std::string_view> Item::page(const Item& item) {
  if (!item.get) return std::nullopt;
  std::string_view text = *item.get;
  std::size_t at = text.find("https://");
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t end = at + 8;
  while (end < text.size()) {
    auto d = util::utf8::decode(text, end);
    if (d.valid && (util::utf8::white_space(d.code) || d.code == '"' || d.code == '\'' || d.code == ')' || d.code == ',')) {
      break;
    }
    end += d.length;
  }
  return text.substr(at, end - at);
}

bool is_page(std::string_view text) {
  constexpr std::string_view scheme = "https://";
  if (text.size() <= scheme.size() || text.substr(0, scheme.size()) != scheme) return false;
  for (std::size_t i = scheme.size(); i < text.size();) {
    auto d = util::utf8::decode(text, i);
    if (d.valid && (util::utf8::white_space(d.code) || d.code < 0x20 || (d.code >= 0x7f && d.code <= 0x9f))) {
      return false;
    }
    i += d.length;
  }
  return true;
}

}  // namespace setup
