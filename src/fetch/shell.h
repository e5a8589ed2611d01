// One question to the operator's login shell.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace fetch {

// The last non-blank line the login shell prints for the command ("-l", "-c"), trimmed; none
// when it cannot start, does not end cleanly within the limit (its whole group is then
// stopped), or prints nothing.
std::optional<std::string> login_shell_says(std::string_view shell, std::string_view command,
                                            std::chrono::milliseconds limit,
                                            std::chrono::milliseconds poll = std::chrono::milliseconds(10));

}  // namespace fetch
