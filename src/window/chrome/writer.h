// The one writer of the settings file. A safe write (flush to disk, rename) takes
// milliseconds, far more on a busy disk, so it never runs on the UI thread: documents are
// written one at a time, in the order given, and a document still waiting is replaced by
// a newer one. Each write's outcome goes back on a channel that the window drains.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "kit/channel.h"
#include "kit/task.h"
#include "settings/settings.h"

namespace window {

class SettingsWriter {
 public:
  // The failure's sentence, or none for a write that succeeded.
  using Outcome = std::optional<std::string>;

  explicit SettingsWriter(kit::Sender<Outcome> outcomes);
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;
  // Waits for what is written or waiting, at most the limit given at quitting.
  ~SettingsWriter();

  void put(settings::Settings doc, std::filesystem::path path, kit::Background& background);
  // Waits until nothing is being written or waits to be, at most `limit`; answers whether
  // it came to that.
  bool settle(std::chrono::milliseconds limit);

  static constexpr std::chrono::milliseconds AT_QUIT{5000};

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace window
