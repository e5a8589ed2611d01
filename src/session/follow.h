// The follow loop of one yard: a full read, sent when it changed, then the event stream;
// after a failed read a pause that doubles up to a ceiling. It runs on the yard's own
// thread until its control is stopped, the window's side is gone, or the yard says this
// device or session is out.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/client.h"
#include "model/model.h"
#include "session/follow_control.h"
#include "session/trouble.h"
#include "session/update.h"
#include "util/result.h"

namespace session {

using std::chrono::nanoseconds;

// The loop's time limits; the defaults are the product's.
struct FollowTimes {
  // The first pause after a failed full read, and the pause after a stream that brought
  // nothing.
  nanoseconds base = std::chrono::seconds(3);
  // The longest pause.
  nanoseconds ceiling = std::chrono::seconds(60);
  // How long the stream may stay silent before the head is read.
  std::chrono::milliseconds stream = std::chrono::seconds(60);
  // The pause after a stream that brought events.
  nanoseconds again = std::chrono::milliseconds(100);
};

// The pause after `failures` failed full reads in a row (at least 1): base doubled for
// each failure after the first, saturating, and at most the ceiling.
nanoseconds pause(nanoseconds base, nanoseconds ceiling, std::uint32_t failures);

// The full read of a yard: the head first, then every list the window shows.
util::Result<model::State, Trouble> load(const api::Client& client, std::string_view login);

// The body of a yard's "yard" thread.
void follow_with_control(const api::Client& client, const std::string& login, const FollowTimes& times,
                         const FollowControl& control, bool member, const Send& send);

}  // namespace session
