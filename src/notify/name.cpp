#include <charconv>

#include "notify/notify.h"

namespace notify {

namespace {

std::string word(const model::Selected& row) {
  using S = model::Selected;
  if (const auto* d = row.as<S::Decision>()) return "decision:" + d->bead;
  if (const auto* d = row.as<S::Decided>()) return "decision:" + d->bead;
  if (row.is<S::Grants>()) return "grants";
  if (row.is<S::Teammates>()) return "teammates";
  if (row.is<S::Pairing>()) return "pairing";
  if (const auto* c = row.as<S::Conversation>()) return "conversation:" + c->name;
  if (row.is<S::Yard>()) return "yard";
  if (row.is<S::Arrivals>()) return "arrivals";
  if (const auto* l = row.as<S::Line>()) return "line:" + l->name;
  if (row.is<S::NoLine>()) return "no line";
  return "bead:" + row.as<S::Bead>()->name;
}

std::optional<model::Selected> row_of_word(std::string_view w) {
  using S = model::Selected;
  if (w == "grants") return S::Grants{};
  if (w == "teammates") return S::Teammates{};
  if (w == "pairing") return S::Pairing{};
  if (w == "yard") return S::Yard{};
  if (w == "arrivals") return S::Arrivals{};
  if (w == "no line") return S::NoLine{};
  auto colon = w.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view kind = w.substr(0, colon);
  std::string rest(w.substr(colon + 1));
  if (kind == "decision") return S::Decision{std::move(rest)};
  if (kind == "conversation") return S::Conversation{std::move(rest)};
  if (kind == "line") return S::Line{std::move(rest)};
  if (kind == "bead") return S::Bead{std::move(rest)};
  return std::nullopt;
}

// Whether the text does not end inside a character.
bool ends_whole(std::string_view s) {
  std::size_t i = s.size(), tail = 0;
  while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80 && tail < 4) {
    --i;
    ++tail;
  }
  if (i == 0) return tail == 0;
  const auto lead = static_cast<unsigned char>(s[i - 1]);
  const std::size_t need = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 9;
  return need == tail;
}

}  // namespace

std::string name(std::string_view yard, const model::Selected& row) {
  return std::to_string(yard.size()) + ":" + std::string(yard) + ":" + word(row);
}

std::optional<Click> row(std::string_view id) {
  auto colon = id.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + colon, n);
  if (ec != std::errc() || end != id.data() + colon) return std::nullopt;
  std::string_view rest = id.substr(colon + 1);
  if (rest.size() < n + 1 || rest[n] != ':' || !ends_whole(rest.substr(0, n))) return std::nullopt;
  auto selected = row_of_word(rest.substr(n + 1));
  if (!selected) return std::nullopt;
  return Click{std::string(rest.substr(0, n)), std::move(*selected)};
}

}  // namespace notify
