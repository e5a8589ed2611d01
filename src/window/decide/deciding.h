// What deciding asks keeps beside the yard's model: the secret, type-back, decided-filter
// and phone-name lines and what the secret line took so far, the asks and teammate
// removals on their way, how the device owner confirms, and the phone pairing under way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "input/line.h"
#include "kit/app.h"
#include "kit/channel.h"
#include "kit/element.h"
#include "model/model.h"

namespace window {

struct Deciding {
  kit::Entity<input::Line> secret_line, decided_filter, typeback_line, phone_name;
  std::vector<std::string> secret_values;
  // The ask and the yard the secret line was last made ready for.
  std::optional<std::pair<model::AskKey, std::uint64_t>> secret_for;
  bool secret_shown = false;
  std::optional<std::pair<model::AskKey, std::uint64_t>> typeback_for;

  // An ask of one yard: (yard key, bead, ask number).
  using KeyedAsk = std::tuple<std::uint64_t, std::string, std::uint64_t>;
  // Answers, notes, declines, gifts and put-asides on their way: keys and buttons leave
  // such an ask alone until its result is back.
  std::set<KeyedAsk> in_flight;
  // Teammate removals on their way: (yard key, teammate name).
  std::set<std::pair<std::uint64_t, std::string>> removing;

  // How the device owner confirms a weighty decision; tests put their own.
  std::function<bool()> owner_offered;
  std::function<kit::Receiver<bool>(const std::string&)> owner_confirm;

  // The phone pairing's opening and closing under way, and the QR image drawn last, by
  // its text.
  bool pairing_opening = false;
  bool pairing_closing = false;
  std::optional<std::pair<std::string, std::shared_ptr<const kit::Image>>> qr_image;

  // The shown yard was left: the secret line and what it took were for the yard's ask.
  void on_yard_left();
};

}  // namespace window
