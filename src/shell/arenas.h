// The allocator's arenas held to sixteen. Every thread that allocates is given an arena of
// its own by default; the yards' answers are read on many background threads and freed on
// the UI thread, so the freed pieces stay spread over dozens of arenas and the resident
// memory grows with them under a stream of events. Too few, and the UI thread waits on
// the arenas' locks behind the reading threads (keys answer later under load).
#pragma once

namespace shell {

inline constexpr int ARENAS = 16;

// Before any thread starts. MALLOC_ARENA_MAX in the environment, when set, is left to rule.
void hold_arenas();

}  // namespace shell
