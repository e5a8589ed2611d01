#include "fetch/progress.h"

#include "fetch/text.h"

namespace fetch {

void send_progress(const Progress& progress, std::string_view line, std::chrono::steady_clock::time_point deadline) {
  std::string text = cleaned(line, PROGRESS_LINE);
  if (text.empty()) return;
  progress.send_until(std::move(text), deadline);
}

}  // namespace fetch
