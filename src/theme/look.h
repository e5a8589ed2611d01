// The operator's colour look: follow the system, or always light, or always dark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "util/result.h"

namespace theme {

// In this order: it gives the next-look step and the stored number of the look.
enum class Look { Auto, Light, Dark };

// "auto", "light" or "dark".
std::string_view word_of(Look look);
// Exactly one of the three words (case matters).
std::optional<Look> look_from_word(std::string_view word);
// A JSON string of one of the words, or the object form {"light": null}; any other value
// is refused with the word it held and the three expected.
util::Result<Look> read_look(const json::Value& value);
json::Value to_json(Look look);

// auto -> light -> dark -> auto.
Look next(Look look);

// The one look of the whole application, read by everything that draws; none until the
// window sets it. Any thread may read it.
std::optional<Look> app_look();
void set_app_look(Look look);

}  // namespace theme
