#include "draft/reference.h"

#include <algorithm>

namespace draft {

namespace {

// The byte length of the first n characters of UTF-8 text (all of it when shorter).
std::size_t chars_prefix(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) return i;
      ++count;
    }
  }
  return i;
}

}  // namespace

std::string ask_reference(std::string_view bead, std::string_view question) {
  std::string_view first = question.substr(0, question.find('\n'));
  if (!first.empty() && first.back() == '\r' && first.size() < question.size()) first.remove_suffix(1);
  const std::size_t cut = chars_prefix(first, 63);
  std::string quoted(first.substr(0, cut));
  if (cut < first.size()) quoted += "...";
  return "re " + std::string(bead) + " \"" + quoted + "\"";
}

std::pair<std::string, std::size_t> prepend_reference(std::string words, std::string_view reference) {
  const std::string_view first = std::string_view(words).substr(0, words.find('\n'));
  if (first != reference) words = std::string(reference) + "\n\n" + words;
  return {words, std::min(reference.size() + 1, words.size())};
}

std::vector<std::string> reasons(const std::vector<Attachment>& files) {
  std::vector<std::string> out;
  for (const auto& f : files) {
    if (f.refused && std::find(out.begin(), out.end(), *f.refused) == out.end()) out.push_back(*f.refused);
  }
  return out;
}

}  // namespace draft
