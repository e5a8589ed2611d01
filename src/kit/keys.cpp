#include "kit/keys.h"

#include <cctype>
#include <map>
#include <mutex>

namespace kit {

namespace {

struct Registered {
  std::type_index type;
  ActionBuilder build;
};

std::mutex& registry_lock() {
  static std::mutex m;
  return m;
}
std::map<std::string, Registered, std::less<>>& registry() {
  static std::map<std::string, Registered, std::less<>> r;
  return r;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const char* const NAMED[] = {"enter",  "escape", "tab",      "backspace", "delete", "space", "up",
                             "down",   "left",   "right",    "home",      "end",    "pageup",
                             "pagedown", "insert", "f1",     "f2",        "f3",     "f4",    "f5",
                             "f6",     "f7",     "f8",       "f9",        "f10",    "f11",   "f12"};

bool named_key(std::string_view k) {
  for (auto* n : NAMED)
    if (k == n) return true;
  return false;
}

// A key of one character whose typing needs shift on common layouts, or that is not a
// letter: such bindings match by the character produced.
bool symbol_key(std::string_view k) {
  return k.size() == 1 && !std::isalpha(static_cast<unsigned char>(k[0]));
}

}  // namespace

util::Status<> register_action_named(std::string_view name, std::type_index type, ActionBuilder build) {
  std::lock_guard lock(registry_lock());
  auto& r = registry();
  auto it = r.find(name);
  if (it != r.end()) {
    if (it->second.type == type) return util::Done{};
    return util::err("the action name " + std::string(name) + " is already taken");
  }
  auto sep = name.find("::");
  if (sep == std::string_view::npos || sep == 0 || sep + 2 >= name.size())
    return util::err("an action name is written namespace::Name, not " + std::string(name));
  r.emplace(std::string(name), Registered{type, build});
  return util::Done{};
}

util::Result<std::unique_ptr<ActionBase>> build_action(std::string_view name, const json::Value& v) {
  ActionBuilder b = nullptr;
  {
    std::lock_guard lock(registry_lock());
    auto it = registry().find(name);
    if (it == registry().end()) return util::err("no action is named " + std::string(name));
    b = it->second.build;
  }
  return b(v);
}

bool action_registered(std::string_view name) {
  std::lock_guard lock(registry_lock());
  return registry().count(name) != 0;
}

util::Result<Keystroke> Keystroke::parse(std::string_view text) {
  if (text.empty()) return util::err("an empty key");
  std::string_view mods_part, key_part;
  if (text == "-") {
    key_part = "-";
  } else if (text.size() >= 2 && text.substr(text.size() - 2) == "--") {
    mods_part = text.substr(0, text.size() - 2);
    key_part = "-";
  } else {
    auto dash = text.rfind('-');
    if (dash == std::string_view::npos) {
      key_part = text;
    } else {
      mods_part = text.substr(0, dash);
      key_part = text.substr(dash + 1);
    }
  }
  Keystroke k;
  while (!mods_part.empty()) {
    auto dash = mods_part.find('-');
    auto m = mods_part.substr(0, dash);
    mods_part = dash == std::string_view::npos ? std::string_view{} : mods_part.substr(dash + 1);
    if (m == "secondary" || m == "ctrl" || m == "control") {
      k.mods.control = true;
    } else if (m == "alt") {
      k.mods.alt = true;
    } else if (m == "shift") {
      k.mods.shift = true;
    } else if (m == "super" || m == "cmd" || m == "platform") {
      k.mods.platform = true;
    } else {
      return util::err("unknown modifier " + std::string(m) + " in " + std::string(text));
    }
  }
  if (key_part.empty()) return util::err("no key in " + std::string(text));
  std::string key = key_part.size() == 1 ? lower(key_part) : std::string(key_part);
  if (key.size() > 1) {
    key = lower(key);
    if (key == "return") key = "enter";
    if (key == "esc") key = "escape";
    if (key == "page_up") key = "pageup";
    if (key == "page_down") key = "pagedown";
    if (!named_key(key)) return util::err("unknown key " + std::string(key_part) + " in " + std::string(text));
  }
  k.key = key;
  return k;
}

std::string Keystroke::text() const {
  std::string out;
  if (mods.control) out += "secondary-";
  if (mods.alt) out += "alt-";
  if (mods.shift) out += "shift-";
  if (mods.platform) out += "super-";
  out += key;
  return out;
}

bool keystroke_matches(const Keystroke& b, const Keystroke& p) {
  if (b.key != p.key) return false;
  if (b.mods == p.mods) return true;
  // "?" or "secondary-+": the shift that produced the character is not written.
  if (symbol_key(b.key) && !b.mods.shift && p.mods.shift) {
    Modifiers rest = p.mods;
    rest.shift = false;
    return rest == b.mods;
  }
  return false;
}

KeyBinding::KeyBinding(std::string_view keys_text, const ActionBase& a, std::string ctx)
    : action(a.clone()), context(std::move(ctx)) {
  auto k = Keystroke::parse(keys_text);
  if (k) {
    keys = *k;
  } else {
    error = k.error();
  }
}

util::Status<> Keymap::add(std::vector<KeyBinding> bindings) {
  std::string first;
  for (auto& b : bindings) {
    if (b.error.empty()) {
      bindings_.push_back(std::move(b));
    } else if (first.empty()) {
      first = b.error;
    }
  }
  if (!first.empty()) return util::err(first);
  return util::Done{};
}

std::vector<const KeyBinding*> Keymap::matching(const Keystroke& k, const std::vector<std::string>& contexts) const {
  std::vector<const KeyBinding*> out;
  std::vector<std::string_view> seen;
  for (const auto& c : contexts) {
    if (c.empty()) continue;
    bool dup = false;
    for (auto s : seen) dup = dup || s == c;
    if (dup) continue;
    seen.push_back(c);
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
      if (it->context == c && keystroke_matches(it->keys, k)) out.push_back(&*it);
    }
  }
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (it->context.empty() && keystroke_matches(it->keys, k)) out.push_back(&*it);
  }
  return out;
}

std::vector<Keystroke> Keymap::keys_for(std::string_view action_name) const {
  std::vector<Keystroke> out;
  for (const auto& b : bindings_)
    if (b.action->name() == action_name) out.push_back(b.keys);
  return out;
}

}  // namespace kit
