// A conversation's source whose read failed is read again after the follow loop's pause,
// doubled for each failure in a row as the loop doubles it, for as long as the conversation
// is shown; until then the composer says why it waits, and keeps what was typed.
#include <algorithm>
#include <utility>

#include "session/follow.h"
#include "window/cabwright.h"

namespace window {

namespace {

bool shows_source(const model::Model& m, const std::string& source) {
  const auto from = m.sources(m.selected);
  return std::find(from.begin(), from.end(), source) != from.end();
}

kit::Async<> read_source_again(kit::App& app, kit::Weak<Cabwright> weak, std::chrono::nanoseconds wait,
                               std::uint64_t yard_key, std::string source, std::uint32_t failures) {
  co_await app.timer(std::chrono::duration_cast<kit::Duration>(wait));
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    auto* y = w.find_yard(yard_key);
    if (y == nullptr || !y->second.model) return;
    model::Model* m = &*y->second.model;
    auto failed = m->failed_reads.find(source);
    // A later failure waits on its own; a read that came through needs nothing.
    if (failed == m->failed_reads.end() || failed->second.failures != failures) return;
    // Left: selecting the conversation again reads it anew.
    if (!shows_source(*m, source)) {
      m->failed_reads.erase(failed);
      return;
    }
    if (y->second.trouble) {
      // The yard is away: wait once more, as long, before trying.
      cx.spawn(read_source_again(cx.app(), cx.weak(), wait, yard_key, source, failures)).detach();
      return;
    }
    w.run_in(yard_key, m->read(source), cx);
  });
}

}  // namespace

void Cabwright::conversation_failed(std::uint64_t yard_key, const std::string& source, std::string why, Cx& cx) {
  model::Model* m = model_of(yard_key);
  if (m == nullptr) return;
  model::Model::FailedRead& failed = m->failed_reads[source];
  ++failed.failures;
  failed.why = std::move(why);
  const auto wait = session::pause(follow_base, follow_ceiling, failed.failures);
  cx.spawn(read_source_again(cx.app(), cx.weak(), wait, yard_key, source, failed.failures)).detach();
}

void Cabwright::conversation_read(std::uint64_t yard_key, const std::string& source) {
  if (model::Model* m = model_of(yard_key)) m->failed_reads.erase(source);
}

}  // namespace window
