// A credential carried into background work: every copy is overwritten as it goes.
#pragma once

#include <string>

#include "input/text.h"

namespace window::yards {

struct Secret {
  std::string text;
  ~Secret() { input::wipe(text); }
};

}  // namespace window::yards
