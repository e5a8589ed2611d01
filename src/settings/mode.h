// The three modes of a yard's window and their words, as the settings file keeps them. The
// model names them too (model::Mode); they live here so the settings need not include it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/read.h"
#include "json/json.h"
#include "util/result.h"

namespace settings {

enum class Mode : std::uint8_t { Chat = 0, Decisions = 1, Timetable = 2 };

// "chat", "decisions", "timetable".
inline std::string_view mode_word(Mode m) noexcept {
  switch (m) {
    case Mode::Chat: return "chat";
    case Mode::Decisions: return "decisions";
    case Mode::Timetable: return "timetable";
  }
  return "chat";
}

// The mode of its exact word; none for any other text.
inline std::optional<Mode> mode_of_word(std::string_view word) noexcept {
  for (Mode m : {Mode::Chat, Mode::Decisions, Mode::Timetable}) {
    if (mode_word(m) == word) return m;
  }
  return std::nullopt;
}

// A mode as a JSON value: its word as a string, or an object whose only key is the word with
// null as its value. Any other word, or value, is refused with its reason.
inline util::Result<Mode> read_mode(const json::Value& value) {
  const std::string* word = json::variant_word(value);
  if (word == nullptr) return util::err(api::detail::wrong_type(value, "enum Mode").message);
  if (auto m = mode_of_word(*word)) return *m;
  return util::err("unknown variant `" + *word + "`, expected one of `chat`, `decisions`, `timetable`");
}

inline json::Value mode_json(Mode m) { return json::Value(mode_word(m)); }

}  // namespace settings
