#include "fetch/shell.h"

#include "fetch/child.h"
#include "fetch/text.h"
#include "util/utf8.h"

namespace fetch {

namespace {

// A noisy profile may print much; the answer is at the end.
constexpr std::size_t KEPT = 1 << 20;

}  // namespace

std::optional<std::string> login_shell_says(std::string_view shell, std::string_view command,
                                            std::chrono::milliseconds limit, std::chrono::milliseconds poll) {
  Command c{std::string(shell), {"-l", "-c", std::string(command)}};
  c.out = Command::Io::Pipe;
  const auto from = std::chrono::steady_clock::now();
  auto child = started(c, BusyRetry{0});
  if (!child.ok()) return std::nullopt;
  Drain out{child->take_out(), Sink{KEPT, true}, {}};
  Watched w = watch(*child, {&out}, limit, poll, from);
  if (!w.ended()) {
    stop_group(*child);
    return std::nullopt;
  }
  if (!w.clean()) return std::nullopt;
  std::string text = util::utf8::lossy(out.sink.bytes);
  auto last = last_lines(text, 1);
  if (last.empty()) return std::nullopt;
  return std::string(util::utf8::trim(last.front()));
}

}  // namespace fetch
