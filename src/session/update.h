// What a yard's follow thread tells the window: a full read, one event, or why the yard
// cannot be followed. Each update owns its payload and moves through the follow channel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "api/events.h"
#include "model/model.h"

namespace session {

struct Update {
  // A full read that differs from the last one sent; boxed, as it is large.
  struct Snapshot {
    std::unique_ptr<model::State> state;
  };
  struct Event {
    api::Event event;
  };
  // A full read failed; the thread tries again after a pause.
  struct Trouble {
    std::string sentence;
    std::string word;
  };
  // The yard no longer lets this device in; the thread has ended.
  struct NotLetIn {
    std::string sentence;
  };
  // The edge session is signed out; the thread has ended.
  struct SignedOut {
    std::string sentence;
  };
  // A member's hosted yard is no longer open to the member; the thread has ended.
  struct YardGone {};

  using Value = std::variant<Snapshot, Event, Trouble, NotLetIn, SignedOut, YardGone>;
  Value value;

  template <class T>
    requires std::is_constructible_v<Value, T&&>
  Update(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: a case is an update

  template <class T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  T* get() noexcept {
    return std::get_if<T>(&value);
  }
};

// How the follow loop sends: false once the window's side is gone.
using Send = std::function<bool(Update)>;

}  // namespace session
