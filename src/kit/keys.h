// Actions, keystrokes and key bindings.
//
// An action is a type with a name "namespace::Name" (`NAME`), registered once by name so it
// can be built from a JSON value; a unit action ignores the value. Actions are built from
// json::Value because the project has one JSON type and binding tables read from text
// would go through it anyway; the kit takes no other core dependency.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "json/json.h"
#include "util/result.h"

namespace kit {

class ActionBase {
 public:
  virtual ~ActionBase() = default;
  virtual std::type_index type() const = 0;
  virtual std::string_view name() const = 0;
  virtual std::unique_ptr<ActionBase> clone() const = 0;
  virtual bool equals(const ActionBase& o) const = 0;
};

// struct Quit : kit::Action<Quit> { static constexpr std::string_view NAME = "cabwright::Quit"; };
template <class T>
class Action : public ActionBase {
 public:
  std::type_index type() const override { return typeid(T); }
  std::string_view name() const override { return T::NAME; }
  std::unique_ptr<ActionBase> clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
  bool equals(const ActionBase& o) const override {
    if (o.type() != type()) return false;
    if constexpr (std::equality_comparable<T>) {
      return static_cast<const T&>(*this) == static_cast<const T&>(o);
    } else {
      return true;  // a unit action: equal by type alone
    }
  }
};

using ActionBuilder = util::Result<std::unique_ptr<ActionBase>> (*)(const json::Value&);

// Registers a name once; a second type under a taken name is refused with a sentence.
util::Status<> register_action_named(std::string_view name, std::type_index type, ActionBuilder build);
util::Result<std::unique_ptr<ActionBase>> build_action(std::string_view name, const json::Value& v);
bool action_registered(std::string_view name);

template <class T>
util::Status<> register_action() {
  ActionBuilder b = [](const json::Value& v) -> util::Result<std::unique_ptr<ActionBase>> {
    if constexpr (requires { T::build(v); }) {
      auto r = T::build(v);
      if (!r) return util::err(r.error());
      return std::unique_ptr<ActionBase>(std::make_unique<T>(std::move(*r)));
    } else {
      (void)v;
      return std::unique_ptr<ActionBase>(std::make_unique<T>());
    }
  };
  return register_action_named(T::NAME, typeid(T), b);
}

struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;  // the Super/Meta key
  bool operator==(const Modifiers&) const = default;
  bool any() const { return control || alt || shift || platform; }
};

// One key press. `key` is the key's name ("a", "enter", "?", "+"): for a character key the
// character it produced without the letters' shift, so shift-/ on a US keyboard is
// key "?" with shift set. `key_char` is the text the press types, if any.
struct Keystroke {
  Modifiers mods;
  std::string key;
  std::string key_char;

  // "secondary-shift-l", "secondary-,", "shift-tab", "?", "+", "enter", "secondary--".
  // "secondary" is Ctrl on Linux; "ctrl", "alt", "shift", "super" are also read.
  static util::Result<Keystroke> parse(std::string_view text);
  // The written form, with "secondary" for Ctrl.
  std::string text() const;
  bool operator==(const Keystroke&) const = default;
};

// Whether a binding's keystroke matches a pressed one. A binding on a shifted character
// ("?", "+", "secondary-+") matches by the character, so it needs no "shift-" of its own.
bool keystroke_matches(const Keystroke& binding, const Keystroke& pressed);

struct KeyBinding {
  KeyBinding(std::string_view keys, const ActionBase& action, std::string context = {});
  Keystroke keys;
  std::shared_ptr<const ActionBase> action;
  std::string context;  // empty: in no key context
  std::string error;  // why the keys could not be read; such a binding is not added
};

class Keymap {
 public:
  // Adds the bindings whose keys read; answers the first that did not.
  util::Status<> add(std::vector<KeyBinding> bindings);
  // The bindings for a press, best first: along the context path (innermost first), later
  // bindings before earlier ones within one context, then the context-free ones.
  std::vector<const KeyBinding*> matching(const Keystroke& k, const std::vector<std::string>& contexts) const;
  // The keys bound to an action by name, in the order they were bound.
  std::vector<Keystroke> keys_for(std::string_view action_name) const;
  const std::vector<KeyBinding>& all() const { return bindings_; }

 private:
  std::vector<KeyBinding> bindings_;
};

}  // namespace kit
