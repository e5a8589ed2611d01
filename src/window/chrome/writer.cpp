#include "window/chrome/writer.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace window {

struct SettingsWriter::Shared {
  std::mutex mutex;
  std::condition_variable idle;
  std::optional<std::pair<settings::Settings, std::filesystem::path>> waiting;
  bool busy = false;
  kit::Sender<Outcome> outcomes;

  explicit Shared(kit::Sender<Outcome> o) : outcomes(std::move(o)) {}

  // Runs off the UI thread until nothing waits.
  void drain() {
    for (;;) {
      std::pair<settings::Settings, std::filesystem::path> job;
      {
        std::lock_guard lock(mutex);
        if (!waiting) {
          busy = false;
          idle.notify_all();
          return;
        }
        job = std::move(*waiting);
        waiting.reset();
      }
      auto written = job.first.write(job.second);
      outcomes.send(written ? Outcome{} : Outcome{written.error()});
    }
  }
};

SettingsWriter::SettingsWriter(kit::Sender<Outcome> outcomes) : shared_(std::make_shared<Shared>(std::move(outcomes))) {}

SettingsWriter::~SettingsWriter() { (void)settle(AT_QUIT); }

void SettingsWriter::put(settings::Settings doc, std::filesystem::path path, kit::Background& background) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->waiting.emplace(std::move(doc), std::move(path));
    if (shared_->busy) return;
    shared_->busy = true;
  }
  // The job keeps the shared part alive: it may outlive the window at quit.
  background.execute([shared = shared_] { shared->drain(); });
}

bool SettingsWriter::settle(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  return shared_->idle.wait_for(lock, limit, [&] { return !shared_->busy; });
}

}  // namespace window
