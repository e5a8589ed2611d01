#include "theme/look.h"

#include <atomic>

namespace theme {

std::string_view word_of(Look look) {
  switch (look) {
    case Look::Auto: return "auto";
    case Look::Light: return "light";
    case Look::Dark: return "dark";
  }
  return "auto";
}

std::optional<Look> look_from_word(std::string_view word) {
  if (word == "auto") return Look::Auto;
  if (word == "light") return Look::Light;
  if (word == "dark") return Look::Dark;
  return std::nullopt;
}

util::Result<Look> read_look(const json::Value& value) {
  const std::string* word = json::variant_word(value);
  if (word == nullptr) return util::err("expected one of `auto`, `light`, `dark`");
  if (auto look = look_from_word(*word)) return *look;
  return util::err("unknown variant `" + *word + "`, expected one of `auto`, `light`, `dark`");
}

json::Value to_json(Look look) { return json::Value(word_of(look)); }

Look next(Look look) {
  switch (look) {
    case Look::Auto: return Look::Light;
    case Look::Light: return Look::Dark;
    case Look::Dark: return Look::Auto;
  }
  return Look::Auto;
}

namespace {
// The look's number in its order; -1 before the window sets it.
std::atomic<int> app{-1};
}  // namespace

std::optional<Look> app_look() {
  int v = app.load(std::memory_order_relaxed);
  if (v < 0) return std::nullopt;
  return static_cast<Look>(v);
}

void set_app_look(Look look) { app.store(static_cast<int>(look), std::memory_order_relaxed); }

}  // namespace theme
