#include "voice/caption.h"

#include "util/utf8.h"

namespace voice {

namespace {

bool white(std::string_view text, std::size_t i) {
  auto d = util::utf8::decode(text, i);
  return d.valid && util::utf8::white_space(d.code);
}

// The byte offsets at which each character of the text begins.
std::vector<std::size_t> starts(std::string_view text) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < text.size(); i += util::utf8::decode(text, i).length) out.push_back(i);
  return out;
}

}  // namespace

void Caption::heard(Piece piece) {
  if (!piece.text.empty()) pieces_.push_back(std::move(piece));
}

std::vector<std::string> Caption::text() const {
  std::vector<std::string> out;
  for (const std::string& u : utterances(pieces_)) {
    std::string t = tidy(without_tags(u));
    if (!t.empty()) out.push_back(std::move(t));
  }
  return out;
}

std::string Caption::line() const {
  std::string all = join(text());
  std::string_view line = bare(all);
  auto at = starts(line);
  if (at.size() <= CAPTION_CHARS) return std::string(line);
  std::size_t k = at.size() - (CAPTION_CHARS - 1);
  // Inside a word the cut moves on to the next white space.
  if (!white(line, at[k - 1]) && !white(line, at[k])) {
    while (k < at.size() && !white(line, at[k])) ++k;
  }
  std::string_view rest = k < at.size() ? line.substr(at[k]) : std::string_view();
  return "…" + std::string(util::utf8::trim(rest));
}

std::string State::words(std::string_view counterpart) const {
  switch (value) {
    case Listening: return "listening";
    case Working: return std::string(counterpart) + " is working";
    case Speaking: return "speaking";
  }
  return "listening";
}

}  // namespace voice
