// The drawn tree for tests and tools: finding elements by id, and the one-line-an-element dump.
#include "kit/window.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "kit/image.h"

namespace kit {

namespace {
void collect(const Node& n, std::string_view id, std::vector<const Node*>& out) {
  if (n.id == id) out.push_back(&n);
  for (const auto& c : n.children) collect(c, id, out);
  if (n.extras && n.extras->fallback) collect(*n.extras->fallback, id, out);
}

std::string num(float v) {
  char b[32];
  float r = std::round(v * 10) / 10;
  if (r == std::round(r)) {
    std::snprintf(b, sizeof b, "%d", static_cast<int>(std::lround(r)));
  } else {
    std::snprintf(b, sizeof b, "%.1f", static_cast<double>(r));
  }
  return b;
}

std::string quoted(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += c;
    } else if (c == '\n') {
      o += "\\n";
    } else {
      o += c;
    }
  }
  return o + "\"";
}

void dump_node(const Node& n, int depth, std::ostringstream& out) {
  if (!n.style.visible) return;
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
  switch (n.kind) {
    case Node::Kind::Box: out << "box"; break;
    case Node::Kind::Text: out << "text"; break;
    case Node::Kind::Image: out << "image"; break;
    case Node::Kind::List: out << "list"; break;
    case Node::Kind::Canvas: out << "canvas"; break;
  }
  if (!n.id.empty()) out << " #" << quoted(n.id);
  if (!n.context.empty()) out << " context=" << n.context;
  if (n.kind == Node::Kind::Text) out << " " << quoted(n.shaped ? n.shaped->shown() : n.content);
  const Rect& r = n.rect;
  out << " [" << num(r.x) << "," << num(r.y) << " " << num(r.w) << "x" << num(r.h) << "]";
  if (!n.style.background.transparent()) out << " bg=" << n.style.background.hex();
  if (n.kind == Node::Kind::Text) out << " color=" << n.style.text.color.value_or(n.resolved.color).hex();
  if (n.kind == Node::Kind::List) out << " items=" << n.first_item << "+" << n.children.size();
  if (n.kind == Node::Kind::Image && !(n.extras && n.extras->image && n.extras->image->size().w > 0)) out << " fallback";
  out << "\n";
  for (const auto& c : n.children) dump_node(c, depth + 1, out);
  if (n.extras && n.extras->fallback && n.kind == Node::Kind::Image && !(n.extras->image && n.extras->image->size().w > 0))
    dump_node(*n.extras->fallback, depth + 1, out);
}
}  // namespace

const Node* Window::find(std::string_view id, std::size_t nth) const {
  auto all = find_all(id);
  return nth < all.size() ? all[nth] : nullptr;
}

std::vector<const Node*> Window::find_all(std::string_view id) const {
  std::vector<const Node*> out;
  if (root_) collect(*root_, id, out);
  return out;
}

std::string Window::dump() const {
  std::ostringstream out;
  if (root_) dump_node(*root_, 0, out);
  if (tooltip_node_ && tooltip_.shown) {
    out << "tooltip\n";
    dump_node(*tooltip_node_, 1, out);
  }
  return out.str();
}

}  // namespace kit
