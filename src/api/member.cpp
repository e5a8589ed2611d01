#include "api/member.h"

#include "util/utf8.h"

namespace api {

std::optional<MemberYard> member_yard(std::string_view text) {
  const std::string_view t = util::utf8::trim(text);
  for (std::size_t i = 0; i < t.size();) {
    auto d = util::utf8::decode(t, i);
    if (d.valid && util::utf8::white_space(d.code)) return std::nullopt;
    i += d.length;
  }
  const std::size_t slash = t.find('/');
  if (slash == std::string_view::npos || t.find('/', slash + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view owner = t.substr(0, slash);
  std::string_view yard = t.substr(slash + 1);
  if (owner.empty() || yard.empty()) return std::nullopt;
  return MemberYard{std::string(owner), std::string(yard)};
}

std::string kept_edge_yard(std::string_view edge_yard, std::string_view handle) {
  const std::string_view e = util::utf8::trim(edge_yard);
  const std::string_view h = util::utf8::trim(handle);
  if (auto m = member_yard(e); m && !h.empty() && m->owner == h) return m->yard;
  return std::string(e);
}

}  // namespace api
