// Owner confirmation through polkit, with cabwright's own action. It is offered only where
// that action is installed (packaging/cabwright.policy); elsewhere the window has the
// ask's number typed back instead.
#pragma once

#include <QDBusConnection>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "kit/channel.h"

namespace unlock {

inline constexpr const char* ACTION = "cabwright.confirm";

class Polkit {
 public:
  // `bus`: the system bus, none when there is none. `enumerate`: how long polkit may take
  // to list its actions; `prompt`: how long the owner may take to answer.
  explicit Polkit(std::optional<QDBusConnection> bus, std::chrono::milliseconds enumerate = std::chrono::seconds(5),
                  std::chrono::milliseconds prompt = std::chrono::minutes(10));

  // Asks polkit whether cabwright's action is installed and keeps the answer. Blocks: run
  // it on the background executor (at start and at each activation of the window).
  void learn();
  // The kept answer; never asks.
  bool offered() const { return offered_->load(); }

  // Starts a confirmation and returns at once; one answer arrives: true only when polkit
  // authorised it. An empty reason asks nothing and answers false. On the UI thread.
  kit::Receiver<bool> evaluate(std::string_view reason);

 private:
  std::optional<QDBusConnection> bus_;
  std::shared_ptr<std::atomic<bool>> offered_ = std::make_shared<std::atomic<bool>>(false);
  std::chrono::milliseconds enumerate_, prompt_;
};

// The process's, on the system bus.
Polkit& polkit();
bool offered();
void learn();
kit::Receiver<bool> evaluate(std::string_view reason);

}  // namespace unlock
