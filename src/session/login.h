// Who the operator is on this machine.
#pragma once

#include <functional>
#include <string>

namespace session {

// The first of SHUNTR_ACTOR, USER and LOGNAME that is set, valid UTF-8 and not empty,
// unchanged; empty text when none is.
std::string login_name();
// The same over any source of variables (null for an unset one).
std::string login_name_from(const std::function<const char*(const char*)>& getenv);

}  // namespace session
