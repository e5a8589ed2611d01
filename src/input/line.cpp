#include "input/line.h"

namespace input {

kit::Entity<Line> Line::make(kit::App& app, bool masked, std::string placeholder) {
  Line l;
  l.masked = masked;
  l.placeholder = std::move(placeholder);
  return app.make_value(std::move(l));
}

void Line::set_text(std::string t) {
  const std::size_t end = t.size();
  text = std::make_shared<const std::string>(std::move(t));
  selected = kit::TextRange{end, end};
  marked.reset();
}

std::string Line::shown() const {
  if (text->empty()) return placeholder;
  if (!masked) return *text;
  std::string bullets;
  for (unsigned char c : *text) {
    if ((c & 0xC0) != 0x80) bullets += "•";
  }
  return bullets;
}

std::string line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace input
