// One open yard, shown or held: its entry, its connection and follow thread, its model and
// trouble, what is on its way to it, and what the operator keeps in it while looking
// elsewhere (the words typed for its asks, the files on their cards, the place left). The
// window keeps one per open yard in `open_yards` under the yard's name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/client.h"
#include "api/pairing.h"
#include "draft/drafts.h"
#include "kit/task.h"
#include "model/model.h"
#include "session/follow_control.h"
#include "settings/yard.h"
#include "window/state/place.h"

namespace window::state {

// What a trouble sentence is about.
enum TroubleKind : std::uint8_t { Retried = 0, NoTrouble = 1, NotLetIn = 2, SignedOut = 3 };

struct Yard {
  // None for the yard the environment names.
  std::optional<settings::Yard> entry;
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
  // The words typed for each ask and the files attached to their cards.
  std::map<model::AskKey, std::string> typed;
  std::map<model::AskKey, std::vector<draft::Attachment>> attached;
  // The place the operator left; none before the yard was first left.
  std::optional<Place> place;
  // The place, made empty when there is none yet.
  Place& kept_place() { return place ? *place : place.emplace(); }

  Yard() = default;
  // A move takes every value along, so the moved-from state stops no thread when dropped.
  Yard(Yard&& other) noexcept;
  Yard& operator=(Yard&& other) noexcept;
  Yard(const Yard&) = delete;
  Yard& operator=(const Yard&) = delete;
  // Stops the yard's thread before anything it serves goes.
  ~Yard();

  // What the operator kept in this yard goes over to `next`, the same yard opened anew.
  void hand_kept_to(Yard& next);
};

}  // namespace window::state
