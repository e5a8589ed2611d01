#include "session/login.h"

#include <cstdlib>

#include "util/utf8.h"

namespace session {

std::string login_name_from(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"SHUNTR_ACTOR", "USER", "LOGNAME"}) {
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0' && util::utf8::valid(value)) return value;
  }
  return {};
}

std::string login_name() {
  return login_name_from([](const char* name) { return std::getenv(name); });
}

}  // namespace session
