// Following one yard: its key, its follow channel and control, its "yard" thread and the
// task that hands each update to the window.
#include <system_error>
#include <utility>

#include "kit/channel.h"
#include "session/follow.h"
#include "window/cabwright.h"

namespace window {

namespace {

kit::Async<> receive(kit::Receiver<session::Update> updates, std::uint64_t yard_key, kit::Weak<Cabwright> weak) {
  while (auto update = co_await updates.recv()) {
    // The thread ends after a yard is gone, and the window may have dropped this task
    // while handling it: nothing more is read.
    const bool gone = update->is<session::Update::YardGone>();
    const bool there =
        weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.told_of(yard_key, std::move(*update), cx); });
    if (!there || gone) co_return;
  }
}

}  // namespace

state::Yard Cabwright::begin(const std::string& name, std::optional<settings::Yard> entry,
                             util::Result<api::Client> opened, Cx& cx) {
  state::Yard h;
  h.key = ++keys_given;
  const bool member = entry && entry->member().has_value();
  h.entry = std::move(entry);
  if (!opened) {
    h.trouble = opened.error();
    status_words[name] = "cannot be opened";
    return h;
  }
  auto [sender, updates] = kit::channel<session::Update>();
  session::FollowControl control;
  h.follow = control;
  session::FollowTimes times = means.times.follow;
  times.base = follow_base;
  times.ceiling = follow_ceiling;
  std::optional<std::string> refused;
  try {
    means.start_thread([client = *opened, login = login, times, control, member, sender = std::move(sender)] {
      session::follow_with_control(client, login, times, control, member,
                                   [&sender](session::Update u) { return sender.send(std::move(u)); });
    });
  } catch (const std::system_error& e) {
    // The thread's values went with the refusal, its sender among them: the task below
    // finds the channel closed and ends.
    refused = e.code().message();
  }
  h.receiving = cx.spawn(receive(std::move(updates), h.key, cx.weak()));
  h.client = std::move(*opened);
  h.trouble_kind = state::Retried;
  h.trouble = refused ? "cabwright could not start following the yard: " + *refused : "Looking for the yard.";
  return h;
}

}  // namespace window
