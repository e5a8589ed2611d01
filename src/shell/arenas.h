// The allocator's arenas held to a few. Every thread that allocates is given an arena of
// its own by default; the yards' answers are read on many background threads and freed on
// the UI thread, so the freed pieces stay spread over dozens of arenas and the resident
// memory grows with them under a stream of events.
#pragma once

namespace shell {

inline constexpr int ARENAS = 4;

// Before any thread starts. MALLOC_ARENA_MAX in the environment, when set, is left to rule.
void hold_arenas();

}  // namespace shell
