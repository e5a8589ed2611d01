#include "model/said.h"

#include "model/text.h"

namespace model {

bool refusal_begins(const Failure& f, std::string_view words) {
  return f.kind == Failure::Case::Refused && begins(f.message, words);
}

std::string error_words(const Failure& f) { return plain(f.sentence); }

}  // namespace model
