// Taking the one program out of a gzip'd tar archive, strictly: the archive must hold the
// named regular file and nothing else. All in memory; nothing is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/result.h"

namespace fetch {

// The most an archive may unpack to.
inline constexpr std::size_t UNPACKED_MAX = 268'435'456;

// The member's bytes, or why the archive is refused, as a short lower-case text
// ("it holds no bin/tool", "something follows its end").
util::Result<std::string> member(std::string_view archive, std::string_view name);

}  // namespace fetch
