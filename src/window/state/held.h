// An open yard that is not the shown one: the same values the window keeps for the shown
// yard, in the window's `held` map under the yard's name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "api/client.h"
#include "api/pairing.h"
#include "kit/task.h"
#include "model/model.h"
#include "session/follow_control.h"
#include "settings/yard.h"

namespace window::state {

// What a trouble sentence is about.
enum TroubleKind : std::uint8_t { Retried = 0, NoTrouble = 1, NotLetIn = 2, SignedOut = 3 };

struct Held {
  // None for the yard the environment names.
  std::optional<settings::Yard> yard;
  // None when the yard could not be opened.
  std::optional<api::Client> client;
  std::optional<kit::Task<>> receiving;
  std::optional<session::FollowControl> follow;
  // None until the first full read.
  std::optional<model::Model> model;
  std::optional<std::string> trouble;
  std::uint8_t trouble_kind = NoTrouble;
  std::optional<api::Me> me;
  std::optional<model::AskKey> approving;
  std::set<model::AskKey> refused_approvals;
  std::map<model::AskKey, std::string> refusals;
  std::uint64_t returns = 0;
  std::optional<model::Time> next_return;
  std::uint64_t key = 0;
  // The yard's program does not know "React".
  bool react_unsupported = false;

  Held() = default;
  // A move takes every value along, so the moved-from state stops no thread when dropped.
  Held(Held&& other) noexcept;
  Held& operator=(Held&& other) noexcept;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // Stops the yard's thread before anything it serves goes.
  ~Held();
};

}  // namespace window::state
