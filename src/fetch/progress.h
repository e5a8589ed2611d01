// The progress channel: an installer's cleaned output lines, on their way to the operator
// while it runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "util/channel.h"

namespace fetch {

using Progress = util::Sender<std::string>;
using ProgressLines = util::Receiver<std::string>;

// The longest progress line, after cleaning.
inline constexpr std::size_t PROGRESS_LINE = 240;

// A progress channel of `cap` lines.
inline std::pair<Progress, ProgressLines> progress(std::size_t cap = 64) { return util::channel<std::string>(cap); }

// Sends the line cleaned (no control characters, at most 240 characters, trimmed); an
// empty result is not sent. Waits while the channel is full, at most until the deadline;
// a closed channel drops the line.
void send_progress(const Progress& progress, std::string_view line,
                   std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

}  // namespace fetch
