#include "markdown/markdown.h"

#include <optional>

namespace markdown {

namespace {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Leading spaces (a tab counts as four).
std::size_t indent_of(std::string_view line, std::size_t& at) {
  std::size_t width = 0;
  at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
    width += line[at] == '\t' ? 4 : 1;
    ++at;
  }
  return width;
}

std::string_view trim(std::string_view s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

struct Fence {
  char mark;
  std::size_t length;
  std::string info;
};

// An opening fence: up to three spaces, then three or more backticks or tildes; a backtick
// fence's info may not hold a backtick.
std::optional<Fence> opening_fence(std::string_view line) {
  std::size_t at = 0;
  if (indent_of(line, at) > 3) return std::nullopt;
  if (at >= line.size() || (line[at] != '`' && line[at] != '~')) return std::nullopt;
  char mark = line[at];
  std::size_t n = 0;
  while (at + n < line.size() && line[at + n] == mark) ++n;
  if (n < 3) return std::nullopt;
  std::string_view info = trim(line.substr(at + n));
  if (mark == '`' && info.find('`') != std::string_view::npos) return std::nullopt;
  auto space = info.find_first_of(" \t");
  return Fence{mark, n, std::string(info.substr(0, space))};
}

// A closing fence of the same mark, at least as long as the opening one, nothing after it.
bool closes(std::string_view line, const Fence& f) {
  std::size_t at = 0;
  if (indent_of(line, at) > 3) return false;
  std::size_t n = 0;
  while (at + n < line.size() && line[at + n] == f.mark) ++n;
  return n >= f.length && blank(line.substr(at + n));
}

std::optional<Block> heading(std::string_view line) {
  std::size_t at = 0;
  if (indent_of(line, at) > 3) return std::nullopt;
  std::size_t n = 0;
  while (at + n < line.size() && line[at + n] == '#') ++n;
  if (n == 0 || n > 6) return std::nullopt;
  std::string_view rest = line.substr(at + n);
  if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') return std::nullopt;
  rest = trim(rest);
  // A closing run of marks after a space is not part of the text.
  auto last = rest.find_last_not_of('#');
  if (last == std::string_view::npos) {
    rest = {};
  } else if (last + 1 < rest.size() && (rest[last] == ' ' || rest[last] == '\t')) {
    rest = trim(rest.substr(0, last));
  }
  Block b;
  b.kind = Block::Kind::Heading;
  b.level = static_cast<unsigned>(n);
  b.text = std::string(rest);
  return b;
}

struct ItemStart {
  std::size_t indent;
  std::string marker;
  std::string_view rest;
};

std::optional<ItemStart> item_start(std::string_view line) {
  std::size_t at = 0;
  std::size_t indent = indent_of(line, at);
  if (at >= line.size()) return std::nullopt;
  char c = line[at];
  if (c == '-' || c == '*' || c == '+') {
    if (at + 1 < line.size() && line[at + 1] != ' ' && line[at + 1] != '\t') return std::nullopt;
    // A line of three or more marks alone is a rule, not an item.
    std::string_view whole = trim(line);
    std::size_t marks = 0;
    bool only_marks = true;
    for (char k : whole) {
      if (k == c) {
        ++marks;
      } else if (k != ' ' && k != '\t') {
        only_marks = false;
      }
    }
    if (only_marks && marks >= 3) return std::nullopt;
    std::string_view rest = line.substr(at + 1);
    return ItemStart{indent, "•", trim(rest)};
  }
  std::size_t n = 0;
  while (at + n < line.size() && n < 9 && line[at + n] >= '0' && line[at + n] <= '9') ++n;
  if (n == 0 || at + n >= line.size()) return std::nullopt;
  char d = line[at + n];
  if (d != '.' && d != ')') return std::nullopt;
  if (at + n + 1 < line.size() && line[at + n + 1] != ' ' && line[at + n + 1] != '\t') {
    return std::nullopt;
  }
  std::string marker(line.substr(at, n));
  marker += '.';
  return ItemStart{indent, marker, trim(line.substr(at + n + 1))};
}

}  // namespace

std::vector<Block> blocks(std::string_view text) {
  std::vector<Block> out;
  auto lines = split_lines(text);
  std::optional<Block> para;
  std::optional<Block> item;
  auto flush = [&] {
    if (para) out.push_back(std::move(*para));
    para.reset();
    if (item) out.push_back(std::move(*item));
    item.reset();
  };
  // Indentation levels of the open list, to tell an item's depth.
  std::vector<std::size_t> depths;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (auto fence = opening_fence(line)) {
      flush();
      Block code;
      code.kind = Block::Kind::Code;
      code.info = fence->info;
      std::size_t j = i + 1;
      bool first = true;
      for (; j < lines.size(); ++j) {
        if (closes(lines[j], *fence)) break;
        if (!first) code.text += '\n';
        code.text.append(lines[j]);
        first = false;
      }
      out.push_back(std::move(code));
      i = j;  // past the closing fence, or at the end of an unclosed one
      depths.clear();
      continue;
    }
    if (blank(line)) {
      flush();
      continue;
    }
    if (auto h = heading(line)) {
      flush();
      depths.clear();
      out.push_back(std::move(*h));
      continue;
    }
    if (auto start = item_start(line)) {
      flush();
      while (!depths.empty() && depths.back() > start->indent) depths.pop_back();
      if (depths.empty() || depths.back() < start->indent) depths.push_back(start->indent);
      Block b;
      b.kind = Block::Kind::Item;
      b.level = static_cast<unsigned>(depths.size() - 1);
      b.marker = start->marker;
      b.text = std::string(start->rest);
      item = std::move(b);
      continue;
    }
    if (item) {
      // A continuation line of the open item.
      if (!item->text.empty()) item->text += '\n';
      item->text.append(trim(line));
      continue;
    }
    depths.clear();
    if (!para) {
      para = Block{};
      para->kind = Block::Kind::Paragraph;
    } else {
      para->text += '\n';
    }
    para->text.append(trim(line));
  }
  flush();
  return out;
}

}  // namespace markdown
