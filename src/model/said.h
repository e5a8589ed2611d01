// How the model reads a failed yard call in its notices: a refusal that begins with certain
// words, and the error's sentence fit to be drawn.
#pragma once

#include <string>
#include <string_view>

#include "model/failure.h"

namespace model {

// A refusal whose message begins with the words.
bool refusal_begins(const Failure& f, std::string_view words);
// The error's sentence through the text filter: a refusal carries the yard's own words.
std::string error_words(const Failure& f);

}  // namespace model
