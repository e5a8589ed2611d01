// One blocking call of a yard's client off the UI thread, its value handed back to the
// window on it for the same yard key. Included at the end of cabwright.h.
#pragma once

#include <type_traits>

#include "kit/channel.h"

namespace window {

namespace detail {

// What runs off the UI thread: the call with its own copy of the client and the user.
template <class Call>
struct Job {
  api::Client client;
  std::string user;
  Call call;
  auto operator()() { return call(std::as_const(client), std::as_const(user)); }
};

template <class Call, class Result>
kit::Async<> asking(kit::App& app, kit::Weak<Cabwright> weak, std::uint64_t yard_key, Job<Call> job, Result result) {
  // The job is moved whole into the awaiter: no capture refers into this frame.
  auto value = co_await app.background().run(std::move(job));
  // A window that is gone drops the value.
  weak.update([&](Cabwright& w, kit::Context<Cabwright>& cx) { result(w, yard_key, std::move(value), cx); });
}

}  // namespace detail

template <class Call, class Result>
void Cabwright::ask_in(std::uint64_t yard_key, Cx& cx, Call call, Result result) {
  const api::Client* c = client_of(yard_key);
  if (c == nullptr) return;
  detail::Job<Call> job{*c, user_of(yard_key), std::move(call)};
  cx.spawn(detail::asking(cx.app(), cx.weak(), yard_key, std::move(job), std::move(result))).detach();
}

template <class Call, class Result>
void Cabwright::ask(Cx& cx, Call call, Result result) {
  const std::uint64_t left = leave_count;
  ask_in(shown_yard().key, cx, std::move(call),
         [left, result = std::move(result)](Cabwright& w, std::uint64_t, auto value, Cx& cx) mutable {
           if (w.leave_count == left) result(w, std::move(value), cx);
         });
}

}  // namespace window
